/*
 * Checks particle systems from the bytes of their file to the quads they draw. FileFields holds
 * the values, Encode lays them out as the file does, and the fixture writes that to a temporary
 * folder for hgeParticleSystem to load. The tests then fire the emitter, step it with chosen times
 * and look at the particle count, the positions or the quads and log lines gathered by the fake
 * engine. The last tests feed damaged or extreme values, to pin down how they are limited both on
 * loading and in Update.
 */
#include "platform/helpers/hgeParticleSystem.h"

#include "tests/support/FakeHgeTest.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{

// The fields of a particle-system file in their order, as the test writes them.
struct FileFields
{
    // The defaults make results easy to count: 100 particles a second from an endless emitter,
    // each living 2 s, without speed or acceleration, white and at the sprite's own size.
    // Particles therefore stay where they were made unless a test says otherwise.
    int32_t emission = 100;
    float lifetime = -1, lifeMin = 2, lifeMax = 2, direction = 0, spread = 0;
    bool relative = false;
    float speedMin = 0, speedMax = 0, gravityMin = 0, gravityMax = 0, radialMin = 0, radialMax = 0,
          tangentialMin = 0, tangentialMax = 0, sizeStart = 1, sizeEnd = 1, sizeVar = 0, spinStart = 0,
          spinEnd = 0, spinVar = 0;
    float colourStart[4] = {1, 1, 1, 1}; // r, g, b, a
    float colourEnd[4] = {1, 1, 1, 1};
    float colourVar = 0, alphaVar = 0;
};

// Writes the bits of the float low byte first, whatever the byte order of the machine. The copy
// through memcpy reads them without breaking the aliasing rules, and also carries infinities and
// not-a-number unchanged.
void PutFloat(std::string& s, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i)
        s += char((bits >> (8 * i)) & 0xFF);
}

// The order of the calls is the file layout, so a field added or moved here shifts everything
// behind it.
std::string Encode(const FileFields& f)
{
    std::string s;
    s.append("\x07\x00\x02\x00", 4); // the editor's sprite slot: ignored
    uint32_t emission = uint32_t(f.emission);
    for (int i = 0; i < 4; ++i)
        s += char((emission >> (8 * i)) & 0xFF);
    for (float v : {f.lifetime, f.lifeMin, f.lifeMax, f.direction, f.spread})
        PutFloat(s, v);
    s += char(f.relative ? 1 : 0);
    // The flag takes one byte and the next float starts at a multiple of four. The filler is not
    // zero, so a reader that took all four bytes for the flag or a float would not get a plain 0
    // or 1.
    s.append("\xCC\xCC\xCC", 3); // padding
    for (float v :
         {f.speedMin, f.speedMax, f.gravityMin, f.gravityMax, f.radialMin, f.radialMax, f.tangentialMin,
          f.tangentialMax, f.sizeStart, f.sizeEnd, f.sizeVar, f.spinStart, f.spinEnd, f.spinVar})
        PutFloat(s, v);
    for (float v : f.colourStart)
        PutFloat(s, v);
    for (float v : f.colourEnd)
        PutFloat(s, v);
    PutFloat(s, f.colourVar);
    PutFloat(s, f.alphaVar);
    // 4 for the slot, 4 for the emission, 5 floats, 4 for the flag with its padding, 14 floats, 8
    // for the two colours and 2 for their variations: 12 + 29 * 4 = 128.
    EXPECT_EQ(s.size(), 128u);
    return s;
}

class hgeParticleSystemTest : public testing_support::FakeHgeTest
{
protected:
    // The hot spot is the middle of the 16 x 16 sprite, so the centre of a drawn quad is the
    // particle's position. The base class is constructed first, which makes fake usable in the
    // initialiser.
    hgeParticleSystemTest() : sprite(fake.AddTexture(16, 16), 0, 0, 16, 16) { sprite.SetHotSpot(8, 8); }

    // Returns the path to load from. Writing again under the same name gives the next case its own
    // contents.
    std::string Write(const FileFields& f, const std::string& name = "p.psi")
    {
        return folder.Write(name, Encode(f));
    }
    // Centre of the quad drawn for a particle.
    static std::pair<float, float> Centre(const hgeQuad& q)
    {
        // Corners 0 and 2 lie opposite each other, so their midpoint is the centre even if the
        // quad is turned.
        return {(q.v[0].x + q.v[2].x) / 2, (q.v[0].y + q.v[2].y) / 2};
    }

    testing_support::TempFolder folder;
    hgeSprite sprite;
};

} // namespace

// Almost every field gets a value of its own, so one read from a neighbour's place shows up. The
// fractions outside the colours are exact in binary.
TEST_F(hgeParticleSystemTest, ReadsEveryFieldOfTheFileAtItsPlace)
{
    FileFields f;
    f.emission = 123;
    f.lifetime = 1.5f;
    f.lifeMin = 0.5f;
    f.lifeMax = 0.75f;
    f.direction = 0.25f;
    f.spread = 0.5f;
    f.relative = true;
    f.speedMin = 10;
    f.speedMax = 20;
    f.gravityMin = 1;
    f.gravityMax = 2;
    f.radialMin = 3;
    f.radialMax = 4;
    f.tangentialMin = 5;
    f.tangentialMax = 6;
    f.sizeStart = 1.25f;
    f.sizeEnd = 1.5f;
    f.sizeVar = 0.125f;
    f.spinStart = 7;
    f.spinEnd = 8;
    f.spinVar = 0.375f;
    const float start[4] = {0.1f, 0.2f, 0.3f, 0.4f}, end[4] = {0.5f, 0.6f, 0.7f, 0.8f};
    std::memcpy(f.colourStart, start, sizeof start);
    std::memcpy(f.colourEnd, end, sizeof end);
    f.colourVar = 0.9f;
    f.alphaVar = 0.95f;

    // The path is a temporary that lives until the constructor has returned.
    hgeParticleSystem ps(Write(f).c_str(), &sprite);
    ASSERT_TRUE(ps.IsLoaded());
    const hgeParticleSystemInfo& i = ps.info;
    EXPECT_EQ(i.sprite, &sprite) << "the sprite is the caller's, not the file's slot";
    EXPECT_EQ(i.nEmission, 123);
    // Of the colours, red and alpha are compared at the start and green and alpha at the end,
    // which covers both ends of the first and the tail of the second.
    const std::pair<float, float> floats[] = {
        {i.fLifetime, 1.5f},        {i.fParticleLifeMin, 0.5f}, {i.fParticleLifeMax, 0.75f},
        {i.fDirection, 0.25f},      {i.fSpread, 0.5f},          {i.fSpeedMin, 10},
        {i.fSpeedMax, 20},          {i.fGravityMin, 1},         {i.fGravityMax, 2},
        {i.fRadialAccelMin, 3},     {i.fRadialAccelMax, 4},     {i.fTangentialAccelMin, 5},
        {i.fTangentialAccelMax, 6}, {i.fSizeStart, 1.25f},      {i.fSizeEnd, 1.5f},
        {i.fSizeVar, 0.125f},       {i.fSpinStart, 7},          {i.fSpinEnd, 8},
        {i.fSpinVar, 0.375f},       {i.colColorStart.r, 0.1f},  {i.colColorStart.a, 0.4f},
        {i.colColorEnd.g, 0.6f},    {i.colColorEnd.a, 0.8f},    {i.fColorVar, 0.9f},
        {i.fAlphaVar, 0.95f},
    };
    for (size_t n = 0; n < std::size(floats); ++n)
        EXPECT_FLOAT_EQ(floats[n].first, floats[n].second) << "field " << n;
    EXPECT_TRUE(i.bRelative);
}

TEST_F(hgeParticleSystemTest, DamagedOrMissingFilesFailAndStayHarmless)
{
    // 100 of the 128 bytes, so the cut falls inside the colours, after many fields that could be
    // read.
    const std::string shortFile = folder.Write("short.psi", Encode(FileFields{}).substr(0, 100));
    for (const std::string& name : {shortFile, folder.Path() + "/absent.psi"})
    {
        SCOPED_TRACE(name);
        fake.logLines.clear();
        hgeParticleSystem ps(name.c_str(), &sprite);
        EXPECT_FALSE(ps.IsLoaded());
        ASSERT_FALSE(fake.logLines.empty());
        // The last log line has to name the file, so that a user can tell which effect is broken.
        EXPECT_NE(fake.logLines.back().find(name), std::string::npos);
        // Callers may go on without asking IsLoaded: firing, updating and drawing then simply
        // yield no particles.
        ps.FireAt(10, 10);
        ps.Update(1);
        ps.Render();
        EXPECT_EQ(ps.GetParticlesAlive(), 0);
    }
}

TEST_F(hgeParticleSystemTest, ParticlesStartAtTheEmitterAndFollowTransposeAndScale)
{
    hgeParticleSystem ps(Write(FileFields{}).c_str(), &sprite);
    ps.FireAt(100, 50);
    ps.Update(0.1f);
    ASSERT_EQ(ps.GetParticlesAlive(), 10) << "100 per second for 0.1 s";
    float x, y;
    ps.GetPosition(&x, &y);
    EXPECT_FLOAT_EQ(x, 100);
    EXPECT_FLOAT_EQ(y, 50);

    ps.Render();
    ASSERT_EQ(fake.quads.size(), 10u);
    for (const hgeQuad& q : fake.quads)
        EXPECT_EQ(Centre(q), (std::pair<float, float>{100, 50}));

    // Only the quads of the next Render should be in the list, since the fake keeps adding to it.
    fake.quads.clear();
    ps.SetScale(2);
    ps.Transpose(5, -5);
    ps.Render();
    // The position is scaled first and moved afterwards: 100 * 2 + 5 = 205 and 50 * 2 - 5 = 95.
    // The other order would give 210 and 90.
    EXPECT_EQ(Centre(fake.quads[0]), (std::pair<float, float>{205, 95}));
    EXPECT_FLOAT_EQ(fake.quads[0].v[1].x - fake.quads[0].v[0].x, 32) << "size times the scale";

    // Moving the emitter leaves live particles behind unless they are asked along.
    ps.SetScale(1);
    ps.Transpose(0, 0);
    // The emitter goes on to 300, while the particles stay at 100.
    ps.MoveTo(300, 50);
    EXPECT_FLOAT_EQ(ps.GetParticle(0)->vecLocation.x, 100);
    ps.MoveTo(320, 60, true);
    // Live particles are shifted by the emitter's own step, 320 - 300 = 20 and 60 - 50 = 10, not
    // placed on the emitter: 100 + 20 = 120 and 50 + 10 = 60.
    EXPECT_FLOAT_EQ(ps.GetParticle(0)->vecLocation.x, 120);
    EXPECT_FLOAT_EQ(ps.GetParticle(0)->vecLocation.y, 60);
}

TEST_F(hgeParticleSystemTest, ParticlesLeaveInTheFileDirection)
{
    struct Case
    {
        float direction;
        float dx, dy; // where one second of flight takes a particle
    };
    // Angle 0 points up the screen, where y grows downwards, and angles grow clockwise: a quarter
    // turn is right, a half turn is down.
    const Case cases[] = {{0, 0, -10}, {1.5707963f, 10, 0}, {3.1415927f, 0, 10}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.direction);
        FileFields f;
        f.direction = c.direction;
        f.speedMin = f.speedMax = 10;
        // 150 a second for 0.01 s is 1.5, of which only the whole particle is made.
        f.emission = 150;
        hgeParticleSystem ps(Write(f).c_str(), &sprite);
        ps.FireAt(0, 0);
        ps.Update(0.01f); // one particle
        // Without this the long update below would add another 150 particles.
        ps.Stop();
        ASSERT_EQ(ps.GetParticlesAlive(), 1);
        ps.Update(1.0f);
        // One second at speed 10 is 10 pixels. The update that made the particle did not move it,
        // or the distance would be 10.1. The tolerance takes up the rounding of the angle.
        EXPECT_NEAR(ps.GetParticle(0)->vecLocation.x, c.dx, 1e-3f);
        EXPECT_NEAR(ps.GetParticle(0)->vecLocation.y, c.dy, 1e-3f);
    }
}

TEST_F(hgeParticleSystemTest, OpacityOfDrawnParticles)
{
    struct Case
    {
        const char* name;
        float startRed; // below 0: the sprite's colour with the particle's alpha
        float factor;
        bool useFactor;
        DWORD expected;
    };
    // A factor of 0.5 gives an alpha of 127.5, cut to 0x7F. With a start red below 0 the colour
    // part is the sprite's own 123456, while its alpha of 0x40 is replaced by the particle's.
    const Case cases[] = {
        {"plain render", 1, 1, false, 0xFFFFFFFF},
        {"half opacity", 1, 0.5f, true, 0x7FFFFFFF},
        {"no opacity", 1, 0, true, 0x00FFFFFF},
        {"alpha only, plain", -1, 1, false, 0xFF123456},
        {"alpha only, half opacity", -1, 0.5f, true, 0x7F123456},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FileFields f;
        f.colourStart[0] = c.startRed;
        hgeParticleSystem ps(Write(f).c_str(), &sprite);
        // Set anew for each case, with an alpha that appears in no expected value, so that a
        // mix-up of the two alphas would show.
        sprite.SetColor(0x40123456);
        ps.FireAt(10, 10);
        // 100 a second for 0.025 s is 2.5, so two particles. They have just been made and still
        // have the start colour.
        ps.Update(0.025f);
        fake.quads.clear();
        if (c.useFactor)
            ps.RenderWithAlpha(c.factor);
        else
            ps.Render();
        ASSERT_EQ(fake.quads.size(), 2u);
        for (const hgeVertex& v : fake.quads[0].v)
            EXPECT_EQ(v.col, c.expected);
        EXPECT_EQ(sprite.GetColor(), 0x40123456u) << "the sprite's colour is put back";
    }
}

TEST_F(hgeParticleSystemTest, EmitterLifetimeStopAndParticleLife)
{
    FileFields timed;
    timed.lifetime = 0.5f;
    timed.lifeMin = timed.lifeMax = 0.25f;
    hgeParticleSystem ps(Write(timed).c_str(), &sprite);
    // -2 is the age of an emitter that is not running, and -1 that of one running without end.
    // Only a timed emitter counts up from 0.
    EXPECT_FLOAT_EQ(ps.GetAge(), -2) << "nothing is emitted before Fire";
    ps.Update(0.1f);
    EXPECT_EQ(ps.GetParticlesAlive(), 0);

    ps.Fire();
    EXPECT_FLOAT_EQ(ps.GetAge(), 0);
    ps.Update(0.1f);
    EXPECT_EQ(ps.GetParticlesAlive(), 10);
    // The age reaches 0.4 s. The first ten are now 0.3 s old and gone, and 0.3 s of emission
    // brings thirty.
    ps.Update(0.3f);
    EXPECT_EQ(ps.GetParticlesAlive(), 30) << "the first ten lived their 0.25 s; thirty new ones";
    // The age would reach 0.6 s, past the 0.5 s, so the emitter stops. This update makes no
    // particles, not even for the 0.1 s that was left, and the thirty are 0.2 s old and still
    // alive.
    ps.Update(0.2f);
    EXPECT_FLOAT_EQ(ps.GetAge(), -2) << "the emitter ran its 0.5 s";
    EXPECT_EQ(ps.GetParticlesAlive(), 30) << "particles of a stopped emitter fly on";
    // At 0.3 s the thirty have outlived their 0.25 s, and nothing replaces them.
    ps.Update(0.1f);
    EXPECT_EQ(ps.GetParticlesAlive(), 0);

    FileFields endless;
    hgeParticleSystem forever(Write(endless).c_str(), &sprite);
    forever.Fire();
    EXPECT_FLOAT_EQ(forever.GetAge(), -1);
    // Ten seconds ask for 1000 particles in one step, and those without a free slot are dropped.
    forever.Update(10);
    EXPECT_FLOAT_EQ(forever.GetAge(), -1);
    EXPECT_EQ(forever.GetParticlesAlive(), MAX_PARTICLES) << "never more than the slots there are";
    forever.Stop();
    forever.Update(0.1f);
    EXPECT_EQ(forever.GetParticlesAlive(), MAX_PARTICLES) << "stopping lets live particles fly on";
    // With true, the live particles are removed at once as well.
    forever.Stop(true);
    EXPECT_EQ(forever.GetParticlesAlive(), 0);
}

TEST_F(hgeParticleSystemTest, FixedStepUpdatesAndCopies)
{
    // The third argument is the number of steps per second. Time is collected until a whole step
    // has come together, so the first 0.05 s makes nothing and the second makes the ten of one
    // full step.
    hgeParticleSystem ps(Write(FileFields{}).c_str(), &sprite, 10); // steps of 0.1 s
    ps.Fire();
    ps.Update(0.05f);
    EXPECT_EQ(ps.GetParticlesAlive(), 0);
    ps.Update(0.05f);
    EXPECT_EQ(ps.GetParticlesAlive(), 10);
    // No time and negative time are both ignored and neither ages nor removes particles.
    ps.Update(0.0f);
    ps.Update(-1.0f);
    EXPECT_EQ(ps.GetParticlesAlive(), 10);

    hgeParticleSystem copy(ps);
    EXPECT_EQ(copy.GetParticlesAlive(), 10);
    // Emptying the copy must not touch the original, so the two may not share their particles. The
    // assignment below then checks the same going into a system already in use.
    copy.Stop(true);
    EXPECT_EQ(ps.GetParticlesAlive(), 10);
    copy = ps;
    EXPECT_EQ(copy.GetParticlesAlive(), 10);

    hgeRect box;
    ps.TrackBoundingBox(true);
    // Clears the ten old particles, so the box can only come from those made at (40, 30).
    ps.Stop(true);
    ps.FireAt(40, 30);
    ps.SetScale(2);
    ps.Update(0.1f);
    ps.GetBoundingBox(&box);
    EXPECT_FALSE(box.IsClean());
    // The box is in scaled coordinates: 40 * 2 = 80 and 30 * 2 = 60. The particles do not move, so
    // all of them lie on that point.
    EXPECT_FLOAT_EQ(box.x1, 80);
    EXPECT_FLOAT_EQ(box.y2, 60);
}

TEST_F(hgeParticleSystemTest, ValuesOutsideWhatAnEffectCanUseAreHeldToTheirBoundsWithALogLine)
{
    using Bounds = hgeParticleSystem::FileBounds;
    // Each row pairs a function that spoils fields with one that reads the loaded value back. The
    // lambdas capture nothing, which lets them convert to plain function pointers.
    struct Case
    {
        const char* name;
        void (*damage)(FileFields&);
        float (*read)(const hgeParticleSystemInfo&);
        float expected;
    };
    // Each row spoils just one field, because exactly one log line is expected. Infinities go to
    // the bound on their own side, and not-a-number becomes 0. An emitter lifetime of -7 also
    // becomes 0, not -1, so a damaged value cannot turn into an endless emitter.
    const Case cases[] = {
        {"emission beyond the particle slots", [](FileFields& f) { f.emission = 1100000000; },
         [](const hgeParticleSystemInfo& i) { return float(i.nEmission); }, float(Bounds::kEmission)},
        {"negative emission", [](FileFields& f) { f.emission = -5; },
         [](const hgeParticleSystemInfo& i) { return float(i.nEmission); }, 0},
        {"negative particle life", [](FileFields& f) { f.lifeMin = -3; },
         [](const hgeParticleSystemInfo& i) { return i.fParticleLifeMin; }, 0},
        {"particles living a day", [](FileFields& f) { f.lifeMax = 86400; },
         [](const hgeParticleSystemInfo& i) { return i.fParticleLifeMax; }, Bounds::kParticleLife},
        {"emitter lifetime below -1", [](FileFields& f) { f.lifetime = -7; },
         [](const hgeParticleSystemInfo& i) { return i.fLifetime; }, 0},
        {"emitter lifetime of a year", [](FileFields& f) { f.lifetime = 3e7f; },
         [](const hgeParticleSystemInfo& i) { return i.fLifetime; }, Bounds::kLifetime},
        {"size variation above 1", [](FileFields& f) { f.sizeVar = 7; },
         [](const hgeParticleSystemInfo& i) { return i.fSizeVar; }, 1},
        {"alpha variation below 0", [](FileFields& f) { f.alphaVar = -0.5f; },
         [](const hgeParticleSystemInfo& i) { return i.fAlphaVar; }, 0},
        {"a million times the sprite", [](FileFields& f) { f.sizeStart = 1e6f; },
         [](const hgeParticleSystemInfo& i) { return i.fSizeStart; }, Bounds::kSize},
        {"infinite end size", [](FileFields& f) { f.sizeEnd = std::numeric_limits<float>::infinity(); },
         [](const hgeParticleSystemInfo& i) { return i.fSizeEnd; }, Bounds::kSize},
        {"negative size", [](FileFields& f) { f.sizeStart = -3; },
         [](const hgeParticleSystemInfo& i) { return i.fSizeStart; }, 0},
        {"huge spin", [](FileFields& f) { f.spinStart = 1e30f; },
         [](const hgeParticleSystemInfo& i) { return i.fSpinStart; }, Bounds::kSpin},
        {"huge negative gravity", [](FileFields& f) { f.gravityMin = -1e30f; },
         [](const hgeParticleSystemInfo& i) { return i.fGravityMin; }, -Bounds::kAcceleration},
        {"direction of many turns", [](FileFields& f) { f.direction = 1000; },
         [](const hgeParticleSystemInfo& i) { return i.fDirection; }, Bounds::kAngle},
        {"speed not a number", [](FileFields& f) { f.speedMax = std::numeric_limits<float>::quiet_NaN(); },
         [](const hgeParticleSystemInfo& i) { return i.fSpeedMax; }, 0},
        {"infinite speed", [](FileFields& f) { f.speedMin = -std::numeric_limits<float>::infinity(); },
         [](const hgeParticleSystemInfo& i) { return i.fSpeedMin; }, -Bounds::kSpeed},
        {"infinite colour", [](FileFields& f) { f.colourEnd[2] = std::numeric_limits<float>::infinity(); },
         [](const hgeParticleSystemInfo& i) { return i.colColorEnd.b; }, Bounds::kColour},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FileFields f;
        c.damage(f);
        const std::string name = Write(f, "damaged.psi");
        // Leaves only what the loading below logs, so the count of one line holds.
        fake.logLines.clear();
        hgeParticleSystem ps(name.c_str(), &sprite);
        ASSERT_TRUE(ps.IsLoaded()) << "a damaged value is clamped, the file still loads";
        EXPECT_FLOAT_EQ(c.read(ps.info), c.expected);
        ASSERT_EQ(fake.logLines.size(), 1u);
        EXPECT_NE(fake.logLines[0].find(name), std::string::npos) << fake.logLines[0];
    }
    // The file's own values are left alone, the endless emitter's -1 among them.
    fake.logLines.clear();
    // -1 lies below 0 but has a meaning of its own, so it must pass unchanged and without a log
    // line.
    FileFields endless;
    endless.lifetime = -1;
    hgeParticleSystem ps(Write(endless).c_str(), &sprite);
    EXPECT_FLOAT_EQ(ps.info.fLifetime, -1);
    EXPECT_TRUE(fake.logLines.empty());
}

// Every float of a file set to infinity (either way), to not-a-number or to a
// huge value: it loads, and ten seconds of it draw no more than its bounds
// allow, MAX_PARTICLES particles of at most twice the sprite's size, where the
// sizes of a million pixels of before filled the screen five hundred times.
TEST_F(hgeParticleSystemTest, AFileDamagedEverywhereDrawsNoMoreThanItsBoundsAllow)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Both infinities, not-a-number and a finite value near the top of the float range each take a
    // different way through a range check. Not-a-number compares false with everything, so a
    // simple test against a minimum or maximum misses it.
    for (const float damage : {inf, -inf, std::numeric_limits<float>::quiet_NaN(), 3e38f})
    {
        SCOPED_TRACE(damage);
        FileFields f;
        f.emission = 2147483647;
        // The emitter's lifetime is left out on purpose of the test and stays at -1, so the
        // emitter runs for the whole loop.
        for (float* v : {&f.lifeMin,       &f.lifeMax,       &f.direction,  &f.spread,    &f.speedMin,
                         &f.speedMax,      &f.gravityMin,    &f.gravityMax, &f.radialMin, &f.radialMax,
                         &f.tangentialMin, &f.tangentialMax, &f.sizeStart,  &f.sizeEnd,   &f.sizeVar,
                         &f.spinStart,     &f.spinEnd,       &f.spinVar,    &f.colourVar, &f.alphaVar})
            *v = damage;
        for (float& c : f.colourStart)
            c = damage;
        for (float& c : f.colourEnd)
            c = damage;
        hgeParticleSystem ps(Write(f, "damaged.psi").c_str(), &sprite);
        ASSERT_TRUE(ps.IsLoaded());
        ps.FireAt(100, 100);
        const float most = 16 * hgeParticleSystem::FileBounds::kSize; // the sprite is 16 pixels wide
        float widest = 0;
        size_t drawn = 0;
        // 600 frames of 1/60 s are ten seconds.
        for (int frame = 0; frame < 600; ++frame)
        {
            ps.Update(1.0f / 60.0f);
            // Drops the frame before, so that the count below is for one frame.
            fake.quads.clear();
            ps.Render();
            ASSERT_LE(fake.quads.size(), size_t(MAX_PARTICLES));
            drawn = std::max(drawn, fake.quads.size());
            for (const hgeQuad& q : fake.quads)
            {
                // The distance between two neighbouring corners. Spin turns the quad, so the
                // difference in x alone would come out too small.
                const float w = std::hypot(q.v[1].x - q.v[0].x, q.v[1].y - q.v[0].y);
                // Needed before the comparison: std::max would keep the old value when given
                // not-a-number, and a broken quad would go unnoticed.
                ASSERT_TRUE(std::isfinite(w));
                widest = std::max(widest, w);
            }
        }
        // A thousandth of slack for the rounding in the rotated corners.
        EXPECT_LE(widest, most * 1.001f);
        // True for infinity and 3e38. Negative infinity and not-a-number make the lives 0, so full
        // slots cannot be asked of them.
        if (damage > 0) // lives of the longest: every slot fills
        {
            EXPECT_EQ(drawn, size_t(MAX_PARTICLES));
        }
    }
}

TEST_F(hgeParticleSystemTest, UpdateWorkIsBoundedWhateverTheRecordSays)
{
    // A record given in code is not checked like a file: Update bounds itself.
    hgeParticleSystemInfo info;
    // The pointer refers to the fixture's sprite, which outlives the systems made in the loop.
    info.sprite = &sprite;
    info.nEmission = 2147483647;
    info.fLifetime = -1;
    struct Case
    {
        const char* name;
        float lifeMin, lifeMax, dt;
        int alive;
    };
    // 2147483647 a second asks for about 36 million particles in 1/60 s and about 4.3 billion in 2
    // s. In the long step the first particles, with a life of 1 s, die in the second update and
    // are replaced. In the last row they are a million seconds old by then, half their life.
    const Case cases[] = {
        {"particles that die at once", 0, 0, 1.0f / 60.0f, 0},
        {"particles that live, one frame", 1, 1, 1.0f / 60.0f, MAX_PARTICLES},
        // More particles than an int holds for this step: the count must not overflow.
        {"particles that live, a long step", 1, 1, 2.0f, MAX_PARTICLES},
        {"a step of a million seconds", 2e6f, 2e6f, 1e6f, MAX_PARTICLES},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        info.fParticleLifeMin = c.lifeMin;
        info.fParticleLifeMax = c.lifeMax;
        hgeParticleSystem ps(&info);
        ps.Fire();
        // Reset after Fire, so only the draws made by the two updates are counted.
        fake.randomDraws = 0;
        ps.Update(c.dt);
        ps.Update(c.dt);
        EXPECT_EQ(ps.GetParticlesAlive(), c.alive);
        // Each particle made takes a fixed number of draws, each one refused one.
        EXPECT_LE(fake.randomDraws, 2 * 20 * MAX_PARTICLES);
    }
}
