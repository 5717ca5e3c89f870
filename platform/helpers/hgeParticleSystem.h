// A particle emitter drawn with one sprite.
//
// The particle-system file is the 128-byte little-endian record of
// hgeParticleSystemInfo as laid out on a 32-bit machine, in field order: the
// sprite slot (4 bytes, ignored: the sprite is given by the caller), then
// nEmission (int32), the floats up to fSpread, bRelative (one byte and three
// bytes of padding), the floats up to fSpinVar, the two colours as four floats
// r, g, b, a each, then fColorVar and fAlphaVar.
#pragma once

#include "platform/helpers/hgeColorRGB.h"
#include "platform/helpers/hgeRect.h"
#include "platform/helpers/hgeSprite.h"
#include "platform/helpers/hgeVector.h"
#include "platform/hge/hge.h"

#include <string>
#include <vector>

#define MAX_PARTICLES 500

struct hgeParticle
{
    hgeVector vecLocation;
    hgeVector vecVelocity;
    float fGravity = 0;
    float fRadialAccel = 0;
    float fTangentialAccel = 0;
    float fSpin = 0;
    float fSpinDelta = 0;
    float fSize = 0;
    float fSizeDelta = 0;
    hgeColorRGB colColor;
    hgeColorRGB colColorDelta;
    float fAge = 0;
    float fTerminalAge = 0;
};

struct hgeParticleSystemInfo
{
    hgeSprite* sprite = nullptr; // not owned
    int nEmission = 0;           // particles per second
    float fLifetime = 0;         // seconds the emitter runs; -1: endless
    float fParticleLifeMin = 0;
    float fParticleLifeMax = 0;
    float fDirection = 0; // radians; 0 is up the screen
    float fSpread = 0;
    bool bRelative = false; // direction relative to the emitter's movement
    float fSpeedMin = 0;
    float fSpeedMax = 0;
    float fGravityMin = 0;
    float fGravityMax = 0;
    float fRadialAccelMin = 0;
    float fRadialAccelMax = 0;
    float fTangentialAccelMin = 0;
    float fTangentialAccelMax = 0;
    float fSizeStart = 0;
    float fSizeEnd = 0;
    float fSizeVar = 0;
    float fSpinStart = 0;
    float fSpinEnd = 0;
    float fSpinVar = 0;
    hgeColorRGB colColorStart; // a red below 0: only the alpha is animated
    hgeColorRGB colColorEnd;
    float fColorVar = 0;
    float fAlphaVar = 0;
};

class hgeParticleSystem
{
public:
    static constexpr size_t kFileSize = 128;

    hgeParticleSystemInfo info;

    // Reads the file through the path helper; see IsLoaded. `fps` 0 updates
    // with every frame's time, otherwise in fixed steps of 1/fps seconds.
    hgeParticleSystem(const char* filename, hgeSprite* sprite, float fps = 0.0f);
    explicit hgeParticleSystem(const hgeParticleSystemInfo* psi, float fps = 0.0f);
    hgeParticleSystem(const hgeParticleSystem& other);
    hgeParticleSystem& operator=(const hgeParticleSystem& other);
    ~hgeParticleSystem();

    // What the values of a file are held to: what a real effect can use. The
    // sample's effects stay well inside (at most 200 particles a second living
    // up to 5 s, sizes up to 0.8, speeds up to 140, accelerations up to 120,
    // spins up to 4). A damaged file, whatever it holds, thus draws at most
    // MAX_PARTICLES particles of twice its sprite's size: with the sample's
    // 32-pixel sprites about 2 million pixels a frame, a scene frame about
    // three times as long as with the sample's heaviest burst on software
    // rendering, where sizes of a million took seconds a frame.
    struct FileBounds
    {
        // Particles a second: more than this fills the slots in half a second.
        static constexpr int kEmission = 1000;
        // Seconds a timed emitter runs (-1, endless, is kept as it is).
        static constexpr float kLifetime = 3600;
        // Seconds a particle lives, from 0.
        static constexpr float kParticleLife = 10;
        // Direction and spread, radians, either way: a whole turn.
        static constexpr float kAngle = 6.2831853f;
        // Pixels a second, either way.
        static constexpr float kSpeed = 1000;
        // Gravity, radial and tangential acceleration, pixels a second squared, either way.
        static constexpr float kAcceleration = 2000;
        // Start and end size, times the sprite's size, from 0.
        static constexpr float kSize = 2;
        // Spin, radians a second, either way.
        static constexpr float kSpin = 100;
        // Each colour component, either way (a red below 0 marks an effect
        // that animates only the alpha); the variations are 0..1.
        static constexpr float kColour = 1;
    };

    // False when the file could not be read or was not a particle-system file.
    bool IsLoaded() const { return loaded; }
    // The record of a particle-system file; the sprite slot is left null. Values
    // outside FileBounds (not a number among them, which becomes 0) are held to
    // them and named in `warning`.
    [[nodiscard]] static bool ReadInfo(const std::string& bytes, hgeParticleSystemInfo& out,
                                       std::string& error, std::string& warning);

    void Render();
    // As Render, with every particle's alpha multiplied by `alphaFactor`.
    void RenderWithAlpha(float alphaFactor);
    void FireAt(float x, float y);
    void Fire();
    void Stop(bool bKillParticles = false);
    void Update(float fDeltaTime);
    // Moves the emitter; live particles move with it only when asked.
    void MoveTo(float x, float y, bool bMoveParticles = false);
    // Offset added when drawing.
    void Transpose(float x, float y)
    {
        fTx = x;
        fTy = y;
    }
    void SetScale(float scale) { fScale = scale; }
    void TrackBoundingBox(bool bTrack) { bUpdateBoundingBox = bTrack; }

    int GetParticlesAlive() const { return nParticlesAlive; }
    // The emitter's age in seconds; -1 while an endless emitter runs, -2 when stopped.
    float GetAge() const { return fAge; }
    void GetPosition(float* x, float* y) const
    {
        *x = vecLocation.x;
        *y = vecLocation.y;
    }
    void GetTransposition(float* x, float* y) const
    {
        *x = fTx;
        *y = fTy;
    }
    float GetScale() const { return fScale; }
    const hgeParticle* GetParticle(int i) const
    {
        return i >= 0 && i < nParticlesAlive ? &particles[i] : nullptr;
    }
    hgeRect* GetBoundingBox(hgeRect* rect) const;

private:
    void Step(float dt);
    void Emit(float dt);
    void Draw(float alphaFactor);

    HGE* hge = nullptr;
    bool loaded = false;
    float fUpdSpeed = 0;
    float fResidue = 0;
    float fAge = -2.0f;
    float fEmissionResidue = 0;
    hgeVector vecPrevLocation;
    hgeVector vecLocation;
    float fTx = 0, fTy = 0;
    float fScale = 1.0f;
    int nParticlesAlive = 0;
    hgeRect rectBoundingBox;
    bool bUpdateBoundingBox = false;
    std::vector<hgeParticle> particles; // MAX_PARTICLES slots, made once
};
