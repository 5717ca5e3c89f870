// The particle-system file (128 bytes) and a few seconds of the emitter it
// describes: moved, updated at frame steps and in fixed steps, drawn. Whatever
// the file holds, its values stay within what an effect can use, and so do
// the particles made from them.
#include "tests/fuzz/FuzzSupport.h"

#include "platform/helpers/hgeParticleSystem.h"
#include "platform/helpers/hgeSprite.h"

#include <cmath>
#include <string>

namespace
{

using Bounds = hgeParticleSystem::FileBounds;

// Both ends count as inside. An infinite value fails against finite limits.
bool Within(float v, float lo, float hi)
{
    return v >= lo && v <= hi; // false for not-a-number
}

// `most` must not be negative, or no value passes. Not-a-number fails here too, through Within.
bool Symmetric(float v, float most)
{
    return Within(v, -most, most);
}

// Checks each value by itself: a minimum above its maximum still passes. Once `ok` is false it
// stays false, so the later loops can't hide an earlier failure.
bool InBounds(const hgeParticleSystemInfo& i)
{
    bool ok = i.nEmission >= 0 && i.nEmission <= Bounds::kEmission &&
              (i.fLifetime == -1.0f || Within(i.fLifetime, 0, Bounds::kLifetime)) &&
              Within(i.fParticleLifeMin, 0, Bounds::kParticleLife) &&
              Within(i.fParticleLifeMax, 0, Bounds::kParticleLife) &&
              Symmetric(i.fDirection, Bounds::kAngle) && Symmetric(i.fSpread, Bounds::kAngle);
    for (float v : {i.fSpeedMin, i.fSpeedMax})
        ok = ok && Symmetric(v, Bounds::kSpeed);
    for (float v : {i.fGravityMin, i.fGravityMax, i.fRadialAccelMin, i.fRadialAccelMax, i.fTangentialAccelMin,
                    i.fTangentialAccelMax})
        ok = ok && Symmetric(v, Bounds::kAcceleration);
    for (float v : {i.fSizeStart, i.fSizeEnd})
        ok = ok && Within(v, 0, Bounds::kSize);
    for (float v : {i.fSpinStart, i.fSpinEnd})
        ok = ok && Symmetric(v, Bounds::kSpin);
    // Colour parts may be negative, unlike sizes and variations, so they are checked on both sides
    // of zero.
    for (const hgeColorRGB* c : {&i.colColorStart, &i.colColorEnd})
        for (float v : {c->r, c->g, c->b, c->a})
            ok = ok && Symmetric(v, Bounds::kColour);
    for (float v : {i.fSizeVar, i.fSpinVar, i.fColorVar, i.fAlphaVar})
        ok = ok && Within(v, 0, 1);
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Before KeepPlatform, so that the platform is made in the headless environment.
    fuzz::SetUp();
    fuzz::KeepPlatform();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, "effect.psi");
    hgeParticleSystemInfo read;
    std::string error, warning;
    // The string takes pointer and size because the data may hold zero bytes. A refused file is no
    // failure, and the emitter below is still built from it.
    if (hgeParticleSystem::ReadInfo(std::string(reinterpret_cast<const char*>(data), size), read, error,
                                    warning))
        fuzz::Require(InBounds(read), "every value read is within what an effect can use");
    // Declared outside the loop because both systems are given its address and must not outlive
    // it.
    hgeSprite sprite(0, 0, 0, 16, 16);
    for (float fps : {0.0f, 50.0f})
    {
        hgeParticleSystem ps(path.c_str(), &sprite, fps);
        ps.TrackBoundingBox(true);
        ps.FireAt(100, 100);
        for (int frame = 0; frame < 60; ++frame)
        {
            // The third argument is true at frames 0 and 30 only.
            ps.MoveTo(100.0f + float(frame), 100.0f, frame % 30 == 0);
            // Frame 30 takes half a second at once, thirty times the usual step, as after a stall.
            ps.Update(frame == 30 ? 0.5f : 1.0f / 60.0f);
            ps.Render();
            ps.RenderWithAlpha(0.5f);
            // Checked before the loop below, which uses the count to index particles.
            fuzz::Require(ps.GetParticlesAlive() >= 0 && ps.GetParticlesAlive() <= MAX_PARTICLES,
                          "the particle count stays within the system's slots");
            for (int i = 0; i < ps.GetParticlesAlive(); ++i)
            {
                const hgeParticle* p = ps.GetParticle(i);
                // The 0.001 on each side allows for rounding when a size is worked out between
                // start and end.
                fuzz::Require(Within(p->fSize, -0.001f, Bounds::kSize + 0.001f),
                              "a particle is at most twice its sprite's size");
                fuzz::Require(std::isfinite(p->vecLocation.x) && std::isfinite(p->vecLocation.y),
                              "a particle stays somewhere");
            }
        }
        hgeRect box;
        (void)ps.GetBoundingBox(&box);
        ps.Stop(true);
        // Checked straight after the stop, with no update between, so the particles must go at
        // once.
        fuzz::Require(ps.GetParticlesAlive() == 0, "a stop with kill leaves no particle");
    }
    return 0;
}
