// The program entry: the engine starts the platform, runs the main loop over
// the entity tree until the window is closed, and tears everything down,
// logging each step. The game layer builds on this engine in later steps.
#include "Corvane/Core/Engine.h"

#include "hge.h"

#include <cstdio>
#include <memory>

int main()
{
    auto engine = std::make_unique<OrvexFramework::CEngine>();
    engine->screenWidth = 1024.0f;
    engine->screenHeight = 768.0f;
    engine->title = L"Velmora";
    engine->drawCursorSprite = false;

    bool noAudioDevice = false;
    if (!engine->Init(noAudioDevice))
    {
        HGE* hge = engine->GetHge();
        std::fprintf(stderr, "velmora: %s\n", hge ? hge->System_GetErrorMessage() : "no platform");
        return 1;
    }
    engine->Run();
    engine.reset();
    return 0;
}
