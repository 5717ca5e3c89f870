// The program entry: the game application starts the platform, the profiles
// and the scripts, runs the main loop until the game quits, and tears
// everything down, logging each step.
#include "Base/GameApp.h"

#include "hge.h"

#include <cstdio>

int main()
{
    GameApp app;
    if (!app.Init())
    {
        HGE* hge = app.GetHge();
        std::fprintf(stderr, "velmora: %s\n",
                     hge ? hge->System_GetErrorMessage() : "the platform did not start");
        return 1;
    }
    app.Run();
    return 0;
}
