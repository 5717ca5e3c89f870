/*
 * Loads an emitter's settings, simulates its particles and draws them with one sprite. Update cuts
 * time into calls of Step, which ages the emitter, moves or removes the live particles and then
 * lets Emit fill free slots; Draw only reads the result. The live particles are always the first
 * nParticlesAlive entries of a vector of fixed size, in no lasting order. fAge doubles as the
 * emitter's state: 0 or more is a timed run, -1 an endless one, -2 stopped.
 */
#include "platform/helpers/hgeParticleSystem.h"

#include "platform/os/Path.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

constexpr float kHalfPi = 1.5707963f;
// Fixed-step updates run at most this many steps for one call, so a long
// stall does not turn into a long catch-up.
constexpr int kMaxStepsPerUpdate = 10;

// Puts the little-endian bytes together by shifts, so the host's byte order does not matter. The
// uint8_t casts keep bytes of 128 and up from being sign-extended into the higher bits. The offset
// is not checked here; ReadInfo checks the length first.
float F32(const std::string& b, size_t offset)
{
    uint32_t bits = uint32_t(uint8_t(b[offset])) | uint32_t(uint8_t(b[offset + 1])) << 8 |
                    uint32_t(uint8_t(b[offset + 2])) << 16 | uint32_t(uint8_t(b[offset + 3])) << 24;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

int32_t I32(const std::string& b, size_t offset)
{
    const uint32_t bits = uint32_t(uint8_t(b[offset])) | uint32_t(uint8_t(b[offset + 1])) << 8 |
                          uint32_t(uint8_t(b[offset + 2])) << 16 | uint32_t(uint8_t(b[offset + 3])) << 24;
    int32_t v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

using Bounds = hgeParticleSystem::FileBounds;

// Checks one value read from a file, noting the field when it had to change it.
class FieldCheck
{
public:
    float Clamp(float v, float lo, float hi, const char* field)
    {
        // NaN fails both range comparisons and would pass through, so it is tested first.
        const float clamped = std::isnan(v) ? 0.0f : v < lo ? lo : v > hi ? hi : v;
        // Written as a negated equality so that NaN, which equals nothing, is noted too.
        if (!(clamped == v))
            Note(field);
        return clamped;
    }
    int Clamp(int v, int lo, int hi, const char* field)
    {
        const int clamped = v < lo ? lo : v > hi ? hi : v;
        if (clamped != v)
            Note(field);
        return clamped;
    }
    const std::string& Changed() const { return changed; }

private:
    void Note(const char* field)
    {
        // A field is listed once, however often it was changed: the four channels of a colour
        // share one name.
        if (changed.find(field) == std::string::npos)
            changed += (changed.empty() ? "" : ", ") + std::string(field);
    }

    std::string changed;
};

DWORD AlphaByte(float a)
{
    return a > 0 ? (a < 1 ? DWORD(a * 255.0f) : 255u) : 0u;
}

} // namespace

bool hgeParticleSystem::ReadInfo(const std::string& bytes, hgeParticleSystemInfo& out, std::string& error,
                                 std::string& warning)
{
    warning.clear();
    // Only a short file is refused; bytes after the record are ignored. The reads below rely on
    // this check, as the last one ends exactly at byte 128.
    if (bytes.size() < kFileSize)
    {
        error = "a particle-system file holds " + std::to_string(kFileSize) + " bytes, this one " +
                std::to_string(bytes.size());
        return false;
    }
    hgeParticleSystemInfo info;
    FieldCheck check;
    size_t at = 4; // the sprite slot is the caller's
    // Moves `at` on first and reads at the old position. The reads below therefore have to stay in
    // the record's field order: leaving one out or swapping two shifts or mixes up the values.
    const auto next = [&] { return F32(bytes, (at += 4) - 4); };
    const auto between = [&](float lo, float hi, const char* field)
    { return check.Clamp(next(), lo, hi, field); };
    const auto symmetric = [&](float most, const char* field) { return between(-most, most, field); };
    info.nEmission = check.Clamp(int(I32(bytes, at)), 0, Bounds::kEmission, "emission");
    at += 4;
    info.fLifetime = next();
    // Compared before clamping, because the lower bound would turn -1 into 0 and an endless
    // emitter into one that stops at once.
    if (info.fLifetime != -1.0f) // -1: the emitter runs for ever
        info.fLifetime = check.Clamp(info.fLifetime, 0.0f, Bounds::kLifetime, "lifetime");
    info.fParticleLifeMin = between(0, Bounds::kParticleLife, "particle life min");
    info.fParticleLifeMax = between(0, Bounds::kParticleLife, "particle life max");
    info.fDirection = symmetric(Bounds::kAngle, "direction");
    info.fSpread = symmetric(Bounds::kAngle, "spread");
    info.bRelative = bytes[at] != 0;
    // Steps over the flag byte and its three bytes of padding.
    at += 4;
    info.fSpeedMin = symmetric(Bounds::kSpeed, "speed min");
    info.fSpeedMax = symmetric(Bounds::kSpeed, "speed max");
    info.fGravityMin = symmetric(Bounds::kAcceleration, "gravity min");
    info.fGravityMax = symmetric(Bounds::kAcceleration, "gravity max");
    info.fRadialAccelMin = symmetric(Bounds::kAcceleration, "radial acceleration min");
    info.fRadialAccelMax = symmetric(Bounds::kAcceleration, "radial acceleration max");
    info.fTangentialAccelMin = symmetric(Bounds::kAcceleration, "tangential acceleration min");
    info.fTangentialAccelMax = symmetric(Bounds::kAcceleration, "tangential acceleration max");
    info.fSizeStart = between(0, Bounds::kSize, "size start");
    info.fSizeEnd = between(0, Bounds::kSize, "size end");
    info.fSizeVar = between(0, 1, "size variation");
    info.fSpinStart = symmetric(Bounds::kSpin, "spin start");
    info.fSpinEnd = symmetric(Bounds::kSpin, "spin end");
    info.fSpinVar = between(0, 1, "spin variation");
    for (hgeColorRGB* c : {&info.colColorStart, &info.colColorEnd})
    {
        const char* which = c == &info.colColorStart ? "start colour" : "end colour";
        c->r = symmetric(Bounds::kColour, which);
        c->g = symmetric(Bounds::kColour, which);
        c->b = symmetric(Bounds::kColour, which);
        c->a = symmetric(Bounds::kColour, which);
    }
    info.fColorVar = between(0, 1, "colour variation");
    info.fAlphaVar = between(0, 1, "alpha variation");
    warning = check.Changed();
    // Assigned only when the whole record has been read, so a failed call leaves `out` as it was.
    out = info;
    return true;
}

// After a failed read the object is still usable: info keeps its defaults, and an emission of 0
// creates no particles.
hgeParticleSystem::hgeParticleSystem(const char* filename, hgeSprite* sprite, float fps)
    : hge(hgeCreate(HGE_VERSION)), fUpdSpeed(fps > 0 ? 1.0f / fps : 0.0f), particles(MAX_PARTICLES)
{
    const std::string name = filename ? filename : "";
    std::string bytes, error, warning;
    if (name.empty() || !platform::os::ReadFile(name, bytes))
        error = "cannot read the file";
    else if (ReadInfo(bytes, info, error, warning))
        loaded = true;
    if (!loaded && hge)
        hge->System_Log("Particle system %s: %s", name.c_str(), error.c_str());
    if (!warning.empty() && hge)
        hge->System_Log("Particle system %s: values out of range, clamped: %s", name.c_str(),
                        warning.c_str());
    // Has to come after ReadInfo, which overwrites the whole of info, the sprite pointer included.
    info.sprite = sprite;
}

hgeParticleSystem::hgeParticleSystem(const hgeParticleSystemInfo* psi, float fps)
    : hge(hgeCreate(HGE_VERSION)), loaded(psi != nullptr), fUpdSpeed(fps > 0 ? 1.0f / fps : 0.0f),
      particles(MAX_PARTICLES)
{
    if (psi)
        info = *psi;
}

// Takes a platform reference of its own, since each object's destructor releases one. The sprite
// pointer is shared with the other object.
hgeParticleSystem::hgeParticleSystem(const hgeParticleSystem& other)
    : info(other.info), hge(hgeCreate(HGE_VERSION)), loaded(other.loaded), fUpdSpeed(other.fUpdSpeed),
      fResidue(other.fResidue), fAge(other.fAge), fEmissionResidue(other.fEmissionResidue),
      vecPrevLocation(other.vecPrevLocation), vecLocation(other.vecLocation), fTx(other.fTx), fTy(other.fTy),
      fScale(other.fScale), nParticlesAlive(other.nParticlesAlive), rectBoundingBox(other.rectBoundingBox),
      bUpdateBoundingBox(other.bUpdateBoundingBox), particles(other.particles)
{
}

hgeParticleSystem& hgeParticleSystem::operator=(const hgeParticleSystem& other)
{
    // The platform reference stays ours; everything else is copied.
    info = other.info;
    loaded = other.loaded;
    fUpdSpeed = other.fUpdSpeed;
    fResidue = other.fResidue;
    fAge = other.fAge;
    fEmissionResidue = other.fEmissionResidue;
    vecPrevLocation = other.vecPrevLocation;
    vecLocation = other.vecLocation;
    fTx = other.fTx;
    fTy = other.fTy;
    fScale = other.fScale;
    nParticlesAlive = other.nParticlesAlive;
    rectBoundingBox = other.rectBoundingBox;
    bUpdateBoundingBox = other.bUpdateBoundingBox;
    particles = other.particles;
    return *this;
}

hgeParticleSystem::~hgeParticleSystem()
{
    if (hge)
        hge->Release();
}

void hgeParticleSystem::Fire()
{
    // Live particles and the emission remainder are left alone, so firing again adds to what is
    // still on the screen.
    fAge = info.fLifetime == -1.0f ? -1.0f : 0.0f;
}

void hgeParticleSystem::Stop(bool bKillParticles)
{
    // Only the emission ends here; unless they are killed, live particles go on moving and ageing
    // with each Update until their time is up.
    fAge = -2.0f;
    if (bKillParticles)
    {
        nParticlesAlive = 0;
        rectBoundingBox.Clear();
    }
}

void hgeParticleSystem::FireAt(float x, float y)
{
    // Stopping first makes MoveTo jump. Otherwise the next step would strew particles along the
    // line from the old place to the new one.
    Stop();
    MoveTo(x, y);
    Fire();
}

void hgeParticleSystem::MoveTo(float x, float y, bool bMoveParticles)
{
    if (bMoveParticles)
    {
        const hgeVector shift(x - vecLocation.x, y - vecLocation.y);
        for (int i = 0; i < nParticlesAlive; ++i)
            particles[i].vecLocation += shift;
        // Shifted by the same amount, so the stretch along which the next step emits keeps its
        // length and direction.
        vecPrevLocation += shift;
    }
    else
        // A stopped emitter jumps; a running one emits along the way it moved.
        vecPrevLocation = fAge == -2.0f ? hgeVector(x, y) : vecLocation;
    vecLocation = hgeVector(x, y);
}

void hgeParticleSystem::Update(float fDeltaTime)
{
    if (!(fDeltaTime > 0) || !std::isfinite(fDeltaTime))
        return;
    if (fUpdSpeed == 0)
    {
        Step(fDeltaTime);
        return;
    }
    // With steps of 0.02 s, a call with 0.05 s runs two steps and carries about 0.01 s over to the
    // next call.
    fResidue += fDeltaTime;
    int steps = 0;
    while (fResidue >= fUpdSpeed && steps < kMaxStepsPerUpdate)
    {
        Step(fUpdSpeed);
        fResidue -= fUpdSpeed;
        ++steps;
    }
    // True only when the step limit ended the loop; the backlog is dropped instead of being
    // carried into the next call.
    if (fResidue >= fUpdSpeed)
        fResidue = 0;
}

void hgeParticleSystem::Step(float dt)
{
    if (fAge >= 0)
    {
        fAge += dt;
        // The step that reaches the lifetime emits nothing, so a lifetime of 0 ends before the
        // first particle.
        if (fAge >= info.fLifetime)
            fAge = -2.0f;
    }

    // Built anew in each step, so the box can shrink as well. It holds the particles' centres, not
    // their drawn size.
    if (bUpdateBoundingBox)
        rectBoundingBox.Clear();
    for (int i = 0; i < nParticlesAlive;)
    {
        hgeParticle& p = particles[i];
        p.fAge += dt;
        if (p.fAge >= p.fTerminalAge)
        {
            p = particles[--nParticlesAlive]; // the last one takes its slot
            // i stays where it is, because the particle moved into this slot has not been updated
            // in this step.
            continue;
        }
        hgeVector radial = p.vecLocation - vecLocation;
        radial.Normalize();
        // The radial direction after a quarter turn: (1, 0) becomes (0, 1).
        const hgeVector tangential(-radial.y, radial.x);
        p.vecVelocity += (radial * p.fRadialAccel + tangential * p.fTangentialAccel) * dt;
        p.vecVelocity.y += p.fGravity * dt;
        // Uses the velocity just changed above; moving this line up would alter the paths.
        p.vecLocation += p.vecVelocity * dt;
        p.fSpin += p.fSpinDelta * dt;
        p.fSize += p.fSizeDelta * dt;
        p.colColor += p.colColorDelta * dt;
        if (bUpdateBoundingBox)
            rectBoundingBox.Encapsulate(p.vecLocation.x, p.vecLocation.y);
        ++i;
    }

    // Comes after the loop, so new particles are not aged or moved in the step that creates them.
    if (fAge != -2.0f)
        Emit(dt);
    // Emit needs the old position, so this comes last. Without another MoveTo the next step emits
    // from a single point.
    vecPrevLocation = vecLocation;
}

void hgeParticleSystem::Emit(float dt)
{
    // Never more tries than free slots: the work of a step is bounded whatever
    // the rate and the step, and the count cannot overflow.
    const int free = MAX_PARTICLES - nParticlesAlive;
    const float needed = float(std::max(info.nEmission, 0)) * dt + fEmissionResidue;
    int count = free;
    if (needed < float(free))
    {
        count = int(needed);
        // The fraction is carried over so that low rates still emit: 12 a second with steps of
        // 0.125 s needs 1.5, which creates 1 and keeps 0.5; the next step needs 2.0 and creates 2.
        fEmissionResidue = needed - float(count);
    }
    else
        fEmissionResidue = 0; // the slots are full: nothing is owed
    if (!hge)
        return;
    const auto between = [&](float a, float b) { return hge->Random_Float(a, b); };
    for (int n = 0; n < count; ++n)
    {
        const float life = between(info.fParticleLifeMin, info.fParticleLifeMax);
        if (!(life > 0))
            continue; // would die before it is drawn
        hgeParticle& p = particles[nParticlesAlive];
        p.fAge = 0;
        p.fTerminalAge = life;
        // A random point between the last two emitter positions, so a fast emitter leaves a trail
        // and not separate clumps.
        p.vecLocation = vecPrevLocation + (vecLocation - vecPrevLocation) * between(0, 1);

        // Taking off a quarter turn makes direction 0 point to negative y. The spread is centred
        // on the direction: a spread of 1 gives offsets from -0.5 to 0.5.
        float angle = info.fDirection - kHalfPi + between(0, info.fSpread) - info.fSpread / 2;
        // The quarter turn added here cancels the one taken off above, so fDirection then counts
        // from the vector that points back along the emitter's move.
        if (info.bRelative)
            angle += (vecPrevLocation - vecLocation).Angle() + kHalfPi;
        p.vecVelocity = hgeVector(std::cos(angle), std::sin(angle)) * between(info.fSpeedMin, info.fSpeedMax);

        p.fGravity = between(info.fGravityMin, info.fGravityMax);
        p.fRadialAccel = between(info.fRadialAccelMin, info.fRadialAccelMax);
        p.fTangentialAccel = between(info.fTangentialAccelMin, info.fTangentialAccelMax);

        // The variation says how far towards the end value the start may lie: from 1 to 2 with
        // 0.5, a particle starts between 1 and 1.5. Spin and colour below work the same way.
        p.fSize =
            between(info.fSizeStart, info.fSizeStart + (info.fSizeEnd - info.fSizeStart) * info.fSizeVar);
        // Chosen so that the end size is reached when the life runs out: from 1.25 to 2 in 3 s is
        // 0.25 a second. The test of life above keeps the division from meeting 0.
        p.fSizeDelta = (info.fSizeEnd - p.fSize) / life;
        p.fSpin =
            between(info.fSpinStart, info.fSpinStart + (info.fSpinEnd - info.fSpinStart) * info.fSpinVar);
        p.fSpinDelta = (info.fSpinEnd - p.fSpin) / life;

        const hgeColorRGB& s = info.colColorStart;
        const hgeColorRGB& e = info.colColorEnd;
        // Each channel draws its own random number, so the hue can vary too, not only the
        // brightness.
        p.colColor.r = between(s.r, s.r + (e.r - s.r) * info.fColorVar);
        p.colColor.g = between(s.g, s.g + (e.g - s.g) * info.fColorVar);
        p.colColor.b = between(s.b, s.b + (e.b - s.b) * info.fColorVar);
        p.colColor.a = between(s.a, s.a + (e.a - s.a) * info.fAlphaVar);
        p.colColorDelta = (e - p.colColor) / life;

        if (bUpdateBoundingBox)
            rectBoundingBox.Encapsulate(p.vecLocation.x, p.vecLocation.y);
        // Counted last, once the slot is filled; a try skipped above leaves the slot for the next
        // one.
        ++nParticlesAlive;
    }
}

void hgeParticleSystem::Render()
{
    Draw(1.0f);
}

void hgeParticleSystem::RenderWithAlpha(float alphaFactor)
{
    Draw(alphaFactor);
}

void hgeParticleSystem::Draw(float f)
{
    hgeSprite* sprite = info.sprite;
    if (!sprite || nParticlesAlive == 0)
        return;
    // The colour is changed for each particle and put back at the end, as the sprite belongs to
    // the caller and may be used elsewhere.
    const DWORD saved = sprite->GetColor();
    const bool alphaOnly = info.colColorStart.r < 0;
    for (int i = 0; i < nParticlesAlive; ++i)
    {
        const hgeParticle& p = particles[i];
        // Replaces the alpha alone; red, green and blue stay as the caller set them on the sprite.
        if (alphaOnly)
            sprite->SetColor(SETA(sprite->GetColor(), AlphaByte(f * p.colColor.a)));
        else
        {
            hgeColorRGB c = p.colColor;
            c.a *= f;
            sprite->SetColor(c.GetHWColor());
        }
        // Scaling is about the origin, not the emitter, and the offset is added unscaled. The
        // rotation is spin times age, so a new particle starts unturned.
        sprite->RenderEx(p.vecLocation.x * fScale + fTx, p.vecLocation.y * fScale + fTy, p.fSpin * p.fAge,
                         p.fSize * fScale);
    }
    sprite->SetColor(saved);
}

hgeRect* hgeParticleSystem::GetBoundingBox(hgeRect* rect) const
{
    *rect = rectBoundingBox;
    // Scaled like the positions in Draw, but without the offset set by Transpose. A clean box has
    // no meaningful corners, so the caller should test IsClean; `rect` must not be null.
    if (!rect->IsClean())
    {
        rect->x1 *= fScale;
        rect->y1 *= fScale;
        rect->x2 *= fScale;
        rect->y2 *= fScale;
    }
    return rect;
}
