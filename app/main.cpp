// The program entry. The engine and the game are built on top of the platform
// layer in later steps; for now this opens the game's window, keeps it black
// and runs the loop until the window is closed or the process is asked to stop
// (SIGINT, SIGTERM), then shuts the platform down.
#include "hge.h"

#include <cstdio>

namespace
{

HGE* g_hge = nullptr;

bool FrameFunc()
{
    return false; // only closing the window ends the loop
}

bool RenderFunc()
{
    if (g_hge->Gfx_BeginScene())
    {
        g_hge->Gfx_Clear(0xFF000000);
        g_hge->Gfx_EndScene();
    }
    return false;
}

} // namespace

int main()
{
    g_hge = hgeCreate(HGE_VERSION);
    if (!g_hge)
        return 1;
    g_hge->System_SetState(HGE_LOGFILE, "app.log");
    g_hge->System_SetState(HGE_TITLE, L"Velmora");
    g_hge->System_SetState(HGE_SCREENWIDTH, 1024);
    g_hge->System_SetState(HGE_SCREENHEIGHT, 768);
    g_hge->System_SetState(HGE_WINDOWED, true);
    g_hge->System_SetState(HGE_HIDEMOUSE, false);
    g_hge->System_SetState(HGE_USESOUND, false);
    g_hge->System_SetState(HGE_FPS, HGEFPS_VSYNC);
    g_hge->System_SetState(HGE_FRAMEFUNC, FrameFunc);
    g_hge->System_SetState(HGE_RENDERFUNC, RenderFunc);

    int result = 0;
    if (g_hge->System_Initiate())
        g_hge->System_Start();
    else
    {
        std::fprintf(stderr, "velmora: %s\n", g_hge->System_GetErrorMessage());
        result = 1;
    }
    g_hge->System_Shutdown();
    g_hge->Release();
    return result;
}
