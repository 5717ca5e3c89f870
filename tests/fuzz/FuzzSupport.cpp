/*
 * Gives each fuzzing process a headless environment and a scratch folder of its own. SetUp has to
 * run first: the platform reads the driver settings when it starts, and WriteInput needs the
 * folder path. A failed Require aborts, which the fuzzer reports as a crash.
 */
#include "tests/fuzz/FuzzSupport.h"

#include "platform/hge/hge.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

// Leaks inside system libraries, not in our code: the session-bus connection that
// SDL opens for screen-saver and input-method services.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace fuzz
{
namespace
{

std::string& FolderName()
{
    static std::string folder;
    return folder;
}

void RemoveFolder()
{
    std::error_code ignored;
    if (!FolderName().empty())
        std::filesystem::remove_all(FolderName(), ignored);
}

} // namespace

void SetUp()
{
    // The final 0 leaves a value already set outside in force.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (!FolderName().empty())
        return;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    const std::filesystem::path folder = base / ("velmora-fuzz-" + std::to_string(getpid()));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        std::fprintf(stderr, "fuzz: cannot make %s: %s\n", folder.c_str(), error.message().c_str());
        std::abort();
    }
    FolderName() = folder.string();
    // FolderName's string was constructed before this registration, so it is destroyed only after
    // RemoveFolder has run.
    std::atexit(RemoveFolder);
}

void KeepPlatform()
{
    // A local static is initialised once, so later calls create nothing.
    static HGE* platform = hgeCreate(HGE_VERSION);
    (void)platform;
}

const std::string& Folder()
{
    return FolderName();
}

std::string WriteInput(const uint8_t* data, size_t size, const std::string& name)
{
    const std::string path = Folder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    // Closed before the check, so that a failure while flushing the last bytes is noticed as well.
    out.close();
    Require(static_cast<bool>(out), "the input could be written to the scratch folder");
    return path;
}

void Require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
    std::abort();
}

} // namespace fuzz
