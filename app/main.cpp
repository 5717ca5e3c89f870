// The program entry: the game application starts the platform, the profiles
// and the scripts, runs the main loop until the game quits, and tears
// everything down, logging each step.
#include "src/Base/GameApp.h"

#include "platform/hge/hge.h"
#include "platform/os/MessageBox.h"
#include "platform/os/MessageBoxProcess.h"
#include "platform/os/Utf8.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // Started again by itself to show a message box: that, and nothing else.
    platform::os::MessageBoxProcess::ServeIfAsked(argc, argv);
    GameApp app;
    if (!app.Init())
    {
        // One line on the standard error stream, and a box where there is a desktop to show it on.
        HGE* hge = app.GetHge();
        const char* why = hge && *hge->System_GetErrorMessage() ? hge->System_GetErrorMessage()
                                                                : "the platform did not start";
        std::fprintf(stderr, "velmora: %s\n", why);
        (void)platform::os::TryShowMessageBox(platform::os::WideToUtf8(app.title), why,
                                              platform::os::MessageKind::Error);
        return 1;
    }
    app.Run();
    return 0;
}
