// The particle-system file (128 bytes) and a few seconds of the emitter it
// describes: moved, updated at frame steps and in fixed steps, drawn.
#include "tests/fuzz/FuzzSupport.h"

#include "platform/helpers/hgeParticleSystem.h"
#include "platform/helpers/hgeSprite.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SetUp();
    fuzz::KeepPlatform();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, "effect.psi");
    hgeSprite sprite(0, 0, 0, 16, 16);
    for (float fps : {0.0f, 50.0f})
    {
        hgeParticleSystem ps(path.c_str(), &sprite, fps);
        ps.TrackBoundingBox(true);
        ps.FireAt(100, 100);
        for (int frame = 0; frame < 60; ++frame)
        {
            ps.MoveTo(100.0f + float(frame), 100.0f, frame % 30 == 0);
            ps.Update(frame == 30 ? 0.5f : 1.0f / 60.0f);
            ps.Render();
            ps.RenderWithAlpha(0.5f);
            fuzz::Require(ps.GetParticlesAlive() >= 0 && ps.GetParticlesAlive() <= MAX_PARTICLES,
                          "the particle count stays within the system's slots");
        }
        hgeRect box;
        (void)ps.GetBoundingBox(&box);
        ps.Stop(true);
        fuzz::Require(ps.GetParticlesAlive() == 0, "a stop with kill leaves no particle");
    }
    return 0;
}
