#include "platform/os/MessageBoxProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Leaks inside system libraries, not in our code: the session-bus connection that
// SDL's video part opens for screen-saver and input-method services.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

int main(int argc, char** argv)
{
    // A message box shown by a test is a start of this program of its own.
    platform::os::MessageBoxProcess::ServeIfAsked(argc, argv);
    // No display, no sound card: the same environment whether CTest or a developer starts
    // the program. Values set by the caller win.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("VELMORA_GL_ERRORS_FATAL", "1", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
