/*
 * Checks a movie entity that plays Theora video into an engine texture, from the colour maths of
 * one pixel up to sound, window focus and scripts. Tests encode small films in memory, write them
 * to a temporary folder and hand the path to PlayMovie; Update then moves the clock and fills the
 * texture, and Render draws it. Many run on a fake engine whose textures and quads can be read
 * directly, while the draw tests start the real renderer and read the screen. Sound tests set the
 * position of a fake sound by hand, since that position is the movie's clock.
 */
#include "Corvane/Graphics/MovieEntity.h"

#include "Corvane/Audio/AudioManager.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Runtime/Application.h"
#include "platform/helpers/hgeSprite.h"
#include "tests/support/AudioTestSupport.h"
#include "tests/support/FakeAudioStream.h"
#include "tests/support/FakeHgeTest.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TheoraTestFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using OrvexFramework::CAudioManager;
using OrvexFramework::CEntity;
using OrvexFramework::CEntityManager;
using OrvexFramework::CMovieEntity;
using testing_support::STheoraColor;
using testing_support::STheoraStream;
namespace audio = platform::audio;

// These are Y, Cb, Cr values in video range, where luma runs from 16 for black to 235 for white
// and 128 means no colour. They convert to nearly pure RGB, so frames are easy to tell apart.
const STheoraColor RED{81, 90, 240};
const STheoraColor GREEN{145, 54, 34};
const STheoraColor BLUE{41, 240, 110};
const STheoraColor WHITE{235, 128, 128};
const STheoraColor GREY{128, 128, 128};
// At ten frames a second this film lasts half a second. No colour comes twice, so the colour on
// show gives the frame's index.
const std::vector<STheoraColor> FIVE_FRAMES{RED, GREEN, BLUE, WHITE, GREY};

// A device whose sounds are fakes the test moves along.
class FakeDevice : public audio::AudioDevice
{
public:
    const char* GetName() const override { return "fake"; }
    audio::OutputStreamPtr OpenSound(const audio::SampleSourcePtr& source, bool streaming) override
    {
        // The fake sound gets the real source's length but moves only when a test sets its
        // position. The device keeps a pointer to it, so a test can still inspect the sound after
        // the movie has let go of it.
        last = testsupport::MakeFakeStream(source->GetLength());
        streamed = streaming;
        return last;
    }
    std::shared_ptr<testsupport::FakeAudioStream> last;
    // Starts as true so that a later false proves OpenSound was called with streaming off.
    bool streamed = true;
};

// Fields not set here keep their defaults, which give a 32 x 32 picture. The serial matters only
// where streams are multiplexed or the chosen serial is checked.
STheoraStream Stream(std::vector<STheoraColor> frames, int serial = 1)
{
    STheoraStream s;
    s.serial = serial;
    s.frames = std::move(frames);
    return s;
}

// Holds what a movie needs around it: a folder for films and log, an audio manager and an entity
// manager. The helpers below turn frames into files and texture pixels back into frame numbers.
class MovieEntityTest : public testing_support::FakeHgeTest
{
protected:
    MovieEntityTest()
    {
        // The log is a singleton shared by the tests, so each fixture points it at its own folder
        // again. An empty machine record keeps details of the computer out of the log.
        Corvane::CHtmlLog::GetInstance().SetMachineSource([] { return Corvane::CHtmlLog::SMachine{}; });
        Corvane::CHtmlLog::GetInstance().SetPath(folder.Path() + "/Log.html");
    }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder.Path() + "/" + name;
        EXPECT_TRUE(testing_support::WriteBytes(path, bytes));
        return path;
    }
    std::string Movie(const std::string& name, const STheoraStream& stream)
    {
        return Write(name, testing_support::Concatenate(testing_support::EncodeTheora(stream)));
    }
    std::string Log() const
    {
        // The file is read afresh at each call, so lines written since the last one are seen. A
        // log that does not exist reads as empty text, in which a search finds nothing.
        std::ifstream in(folder.Path() + "/Log.html");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    const testing_support::FakeHge::FakeTexture& Texture(const CMovieEntity& movie)
    {
        // Uses at(), so asking for the texture of an idle movie, whose handle is 0, throws instead
        // of adding an entry to the fake's map.
        return fake.textures.at(movie.GetTexture());
    }
    DWORD Pixel(const CMovieEntity& movie, int x, int y)
    {
        const auto& t = Texture(movie);
        // Rows are as long as the created width, not the picture's width. For a 40-pixel picture
        // in a texture created 64 wide, pixel (0, 1) is entry 64.
        return t.pixels.at(size_t(y) * size_t(t.createdWidth) + size_t(x));
    }
    // The decoder may miss a flat colour by a step or two.
    static ::testing::AssertionResult Near(DWORD got, DWORD want, int tolerance = 3)
    {
        // Alpha is compared with the same tolerance as the colours, so a pixel that is transparent
        // by mistake fails too.
        for (int shift : {24, 16, 8, 0})
        {
            const int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
            if (std::abs(a - b) > tolerance)
                return ::testing::AssertionFailure() << std::hex << "0x" << got << " is not near 0x" << want;
        }
        return ::testing::AssertionSuccess();
    }
    // Uses the entity's own conversion with the key left off, so comparisons with it test the
    // decoding and the copying. The conversion itself is pinned to fixed numbers in
    // ColourConversionAndKey.
    static DWORD Rgb(const STheoraColor& c) { return CMovieEntity::ConvertPixel(c.Packed(), {}); }
    // Which of `colors` the movie's picture shows at its centre; -1: none.
    int Shown(const CMovieEntity& movie, const std::vector<STheoraColor>& colors)
    {
        // An idle movie must be caught here, before Pixel looks up its texture. The tolerance of 6
        // is wider than Near's default but far smaller than the distance between the test colours.
        if (!movie.GetTexture())
            return -1;
        for (size_t i = 0; i < colors.size(); ++i)
            if (Near(Pixel(movie, 16, 16), Rgb(colors[i]), 6))
                return int(i);
        return -1;
    }

    // Members are destroyed in reverse order: the entity manager goes first, while the audio
    // manager and the folder still exist.
    testing_support::TempFolder folder;
    CAudioManager audioManager;
    CEntityManager entities;
};

// ---------------------------------------------------------------------------------------------- pixels

TEST(MovieEntityPixelTest, ColourConversionAndKey)
{
    struct Case
    {
        const char* what;
        uint32_t packed;
        bool key;
        int mode;
        DWORD want;
    };
    // Luma sits in bits 16 to 23, Cb in 8 to 15 and Cr in 0 to 7, the order ConvertPixel takes
    // apart.
    auto packed = [](int y, int cb, int cr) { return uint32_t(y << 16 | cb << 8 | cr); };
    // Grey shows the widening from video range: (128 - 16) * 255 / 219 is 130, or 0x82. Green
    // keeps a blue of 1 from rounding, and that 1 is still there after the key has cleared alpha
    // and green. Modes 0, 1 and 2 key red, green and blue.
    const Case cases[] = {
        {"black", packed(16, 128, 128), false, 1, 0xFF000000},
        {"white", packed(235, 128, 128), false, 1, 0xFFFFFFFF},
        {"below black clamps", packed(0, 128, 128), false, 1, 0xFF000000},
        {"red", packed(81, 90, 240), false, 1, 0xFFFF0000},
        {"green", packed(145, 54, 34), false, 1, 0xFF00FF01},
        {"blue", packed(41, 240, 110), false, 1, 0xFF0000FF},
        // Green key with the default settings: pure green goes and loses its green.
        {"keyed green", packed(145, 54, 34), true, 1, 0x00000001},
        // Not dominated by green: untouched.
        {"red under a green key", packed(81, 90, 240), true, 1, 0xFFFF0000},
        {"grey under a green key", packed(128, 128, 128), true, 1, 0xFF828282},
        {"red key", packed(81, 90, 240), true, 0, 0x00000000},
        {"blue key", packed(41, 240, 110), true, 2, 0x00000000},
    };
    for (const Case& c : cases)
    {
        CMovieEntity::SKey key;
        key.enabled = c.key;
        key.mode = c.mode;
        EXPECT_EQ(CMovieEntity::ConvertPixel(c.packed, key), c.want) << c.what;
    }
}

TEST(MovieEntityPixelTest, KeyTakesAlphaByExcess)
{
    struct Case
    {
        int r, g, b;
        uint8_t threshold, add, limit;
        int alpha, green;
    };
    // The excess is green minus the average of red and blue. Above the threshold, alpha is 255 -
    // excess - add: for 10, 90, 31 the average is 20, the excess 70 and alpha 255 - 70 - 10 = 175.
    // Green drops to the average even where the pixel stays opaque. In the last row the excess
    // would be 95, but green must exceed both other channels before anything changes.
    const Case cases[] = {
        {100, 140, 100, 50, 10, 200, 255, 100}, // excess 40: opaque, cast gone
        {0, 51, 0, 50, 10, 200, 194, 0},        // excess 51: just over the threshold
        {0, 200, 0, 50, 10, 200, 45, 0},        // excess 200: at the limit
        {0, 201, 0, 50, 10, 200, 0, 0},         // over the limit: transparent
        {0, 200, 0, 50, 100, 250, 0, 0},        // a large add saturates instead of wrapping
        {0, 50, 0, 50, 10, 200, 255, 0},        // at the threshold: opaque
        {10, 90, 31, 50, 10, 200, 175, 20},     // average of the others rounded down
        {200, 200, 10, 50, 10, 200, 255, 200},  // green not above red: untouched
    };
    for (const Case& c : cases)
    {
        // The mode keeps its default, the green key, so these rows cover only that one.
        CMovieEntity::SKey key;
        key.enabled = true;
        key.threshold = c.threshold;
        key.add = c.add;
        key.limit = c.limit;
        const DWORD color = CMovieEntity::KeyColor(ARGB(255, c.r, c.g, c.b), key);
        EXPECT_EQ(int(GETA(color)), c.alpha) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(int(GETG(color)), c.green) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(int(GETR(color)), c.r);
        EXPECT_EQ(int(GETB(color)), c.b);
    }
}

TEST(MovieEntityPixelTest, SoftEdgesFadeTheBorders)
{
    struct Case
    {
        int x, y;
        DWORD alphaIn;
        DWORD alpha;
    };
    // 20 x 20 bands on a 640 x 480 picture.
    const Case cases[] = {
        {0, 240, 255, 0},     {10, 240, 255, 127}, {620, 240, 255, 255}, {630, 240, 255, 127},
        {10, 10, 255, 63},    {320, 5, 255, 63},   {320, 470, 255, 127}, {635, 475, 255, 15},
        {320, 240, 245, 255}, // an inner pixel above 240 becomes opaque
        {320, 240, 100, 100}, // below stays
        {19, 240, 255, 255},  // 242 in the band is raised too
    };
    for (const Case& c : cases)
    {
        const DWORD out = CMovieEntity::SoftenEdge(SETA(0x123456, c.alphaIn), c.x, c.y, 640, 480, 20, 20);
        EXPECT_EQ(GETA(out), c.alpha) << c.x << "," << c.y;
        EXPECT_EQ(out & 0xFFFFFF, 0x123456u);
    }
    // Bands of no width fade nothing.
    EXPECT_EQ(CMovieEntity::SoftenEdge(0xFF000000, 0, 0, 32, 32, 0, 0), 0xFF000000);
    // Negative bands count as none, so even the far corner keeps its alpha.
    EXPECT_EQ(CMovieEntity::SoftenEdge(0xFF000000, 31, 31, 32, 32, -5, -5), 0xFF000000);
}

TEST(MovieEntityPixelTest, SettersKeepTheirRanges)
{
    CMovieEntity movie;
    struct ModeCase
    {
        int in, stored;
    };
    // Modes outside 0 to 2, negative ones included, are stored as 2, so the key always has a
    // channel to work on.
    for (const ModeCase& c : {ModeCase{0, 0}, {1, 1}, {2, 2}, {3, 2}, {255, 2}, {-1, 2}})
    {
        movie.SetAlpha(true, c.in);
        EXPECT_EQ(movie.GetKey().mode, c.stored) << c.in;
        EXPECT_TRUE(movie.GetKey().enabled);
    }
    // Each setting is held within 0 to 255 on its own: 300 becomes 255 and -4 becomes 0, while 128
    // passes unchanged.
    movie.SetAlphaSettings(300, -4, 128);
    EXPECT_EQ(movie.GetKey().threshold, 255);
    EXPECT_EQ(movie.GetKey().add, 0);
    EXPECT_EQ(movie.GetKey().limit, 128);
    // Nothing above touched these values, so they are the defaults of a new entity.
    EXPECT_TRUE(movie.GetDestroyOnEnd());
    EXPECT_FALSE(movie.GetRepeat());
    EXPECT_TRUE(movie.GetUseSfxVolume());
    EXPECT_EQ(movie.GetSoftWidth(), 20);
    EXPECT_EQ(movie.GetSoftHeight(), 20);
}

// ---------------------------------------------------------------------------------------------- decoding

TEST_F(MovieEntityTest, DecodesFramesOfKnownColoursAlongTheClock)
{
    CMovieEntity movie;
    // With no sound file the movie runs on the time passed to Update, which the steps below rely
    // on.
    ASSERT_EQ(movie.PlayMovie(Movie("five.ogv", Stream(FIVE_FRAMES)), ""), CMovieEntity::PLAY_STARTED);
    EXPECT_TRUE(movie.IsPlaying());
    // A second PlayMovie is refused while one runs and leaves the first film in place, as the file
    // name shows.
    EXPECT_EQ(movie.PlayMovie(Movie("other.ogv", Stream({GREY})), ""), CMovieEntity::PLAY_ALREADY_PLAYING);
    EXPECT_NE(movie.GetMovieFile().find("five.ogv"), std::string::npos);
    ASSERT_NE(movie.GetTexture(), 0u);
    EXPECT_EQ(Texture(movie).width, 32);
    EXPECT_EQ(Texture(movie).height, 32);

    struct Step
    {
        float dt;
        int frame; // shown afterwards
        int locks; // pictures converted so far
    };
    // 10 frames a second: the first update shows the first picture; later
    // ones show the frame whose time the clock is in, converting only that one.
    const Step steps[] = {{0.05f, 0, 1}, {0.03f, 0, 1}, {0.05f, 1, 2}, {0.25f, 3, 3}, {0.10f, 4, 4}};
    // The clock passes 0.05, 0.08, 0.13, 0.38 and 0.48. From 0.13 to 0.38 frame 2 goes by; it gets
    // no lock of its own, so five steps cost four locks. The second step stays within frame 0 and
    // must not lock again.
    for (const Step& s : steps)
    {
        movie.Update(s.dt);
        EXPECT_EQ(Shown(movie, FIVE_FRAMES), s.frame) << movie.GetClock();
        EXPECT_EQ(fake.textureLocks, s.locks) << movie.GetClock();
        EXPECT_TRUE(movie.IsPlaying());
    }
    // The whole picture is the colour, exactly enough.
    for (int y = 0; y < 32; y += 7)
        for (int x = 0; x < 32; x += 7)
            EXPECT_TRUE(Near(Pixel(movie, x, y), Rgb(GREY))) << x << "," << y;

    // Past the last frame the movie ends and, destroying on end, lets its picture go.
    movie.Update(0.05f);
    // The clock now stands at 0.53, beyond the half second that five frames last.
    EXPECT_FALSE(movie.IsPlaying());
    EXPECT_EQ(movie.GetTexture(), 0u);
    EXPECT_EQ(movie.GetSprite(), nullptr);
    EXPECT_EQ(fake.LiveTextures(), 0u);
    EXPECT_FALSE(movie.HasVideoStream());
}

TEST_F(MovieEntityTest, PictureIsCutFromTheFrameIntoRowsOfTheCreatedWidth)
{
    // A blue border around a red picture makes a wrong offset visible: a shift by even one pixel
    // would bring blue into a corner that is probed below.
    STheoraStream s = Stream({RED});
    s.frameWidth = 48;
    s.frameHeight = 32;
    s.picX = 4;
    s.picY = 6;
    s.picWidth = 40;
    s.picHeight = 24;
    s.outside = BLUE;
    CMovieEntity movie;
    ASSERT_EQ(movie.PlayMovie(Movie("cut.ogv", s), ""), 1);
    // The texture takes the picture's size, not the coded frame's; it is created wider.
    EXPECT_EQ(Texture(movie).width, 40);
    EXPECT_EQ(Texture(movie).height, 24);
    EXPECT_EQ(Texture(movie).createdWidth, 64);
    float hx = 0, hy = 0;
    // The hot spot is half the picture's size, not half of the 64 texels, so the entity's position
    // marks the picture's centre.
    movie.GetSprite()->GetHotSpot(&hx, &hy);
    EXPECT_FLOAT_EQ(hx, 20.0f);
    EXPECT_FLOAT_EQ(hy, 12.0f);

    movie.Update(0.01f);
    for (int y : {0, 1, 12, 23})
        for (int x : {0, 1, 20, 39})
            EXPECT_TRUE(Near(Pixel(movie, x, y), Rgb(RED))) << x << "," << y;
    // Beyond the picture nothing is written; the frame's border never shows.
    for (int y : {0, 23, 24, 31})
        for (int x : {40, 47, 63})
            EXPECT_EQ(Pixel(movie, x, y), 0u) << x << "," << y;
    // The row just below the picture is untouched as well, so copying stops after 24 rows.
    EXPECT_EQ(Pixel(movie, 0, 24), 0u);
}

TEST_F(MovieEntityTest, KeyAndSoftEdgesApplyToThePicture)
{
    CMovieEntity movie;
    // Key and edges are set before PlayMovie and must already act on the first picture. The second
    // frame is grey, which the green key leaves alone, so its alpha shows the edges by themselves.
    movie.SetAlpha(true, CMovieEntity::KEY_GREEN);
    movie.SetSoftEdges(true);
    movie.SetSoftSizeXY(8, 4);
    ASSERT_EQ(movie.PlayMovie(Movie("green.ogv", Stream({GREEN, GREY})), ""), 1);
    movie.Update(0.01f);
    // Keyed out, and the green taken away.
    EXPECT_EQ(GETA(Pixel(movie, 16, 16)), 0u);
    EXPECT_LE(GETG(Pixel(movie, 16, 16)), 3u);
    movie.Update(0.1f);
    EXPECT_EQ(GETA(Pixel(movie, 16, 16)), 255u);
    EXPECT_EQ(GETA(Pixel(movie, 0, 16)), 0u);
    // With bands of 8 and 4 the expected values are 4 * 255 / 8 = 127 at the side, 2 * 255 / 4 =
    // 127 at the top and 2 * 1 * 255 / 32 = 15 in the corner. Multiplying first keeps the integer
    // division from losing the fraction.
    EXPECT_EQ(GETA(Pixel(movie, 4, 16)), 4u * 255 / 8);
    EXPECT_EQ(GETA(Pixel(movie, 16, 2)), 2u * 255 / 4);
    EXPECT_EQ(GETA(Pixel(movie, 2, 1)), 2u * 1 * 255 / 32);
}

TEST_F(MovieEntityTest, TheoraStreamIsChosenByKindThenSmallestSerial)
{
    using testing_support::EncodeTheora;
    using testing_support::Multiplex;
    using testing_support::OtherStream;
    struct Case
    {
        const char* what;
        std::vector<testing_support::OggPages> streams;
        int32_t serial;
        STheoraColor color;
    };
    // In the first two rows the other stream has the smaller serial, so kind must be tested before
    // serial. The -5 in the last row must beat 7, which holds only if serials are compared as
    // signed numbers.
    const Case cases[] = {
        {"another kind first", {OtherStream(3), EncodeTheora(Stream({RED}, 9))}, 9, RED},
        {"another kind after", {EncodeTheora(Stream({BLUE}, 9)), OtherStream(3)}, 9, BLUE},
        {"two Theora streams", {EncodeTheora(Stream({RED}, 7)), EncodeTheora(Stream({BLUE}, -5))}, -5, BLUE},
    };
    for (const Case& c : cases)
    {
        CMovieEntity movie;
        ASSERT_EQ(movie.PlayMovie(Write("mux.ogv", Multiplex(c.streams)), ""), 1) << c.what;
        EXPECT_EQ(movie.GetVideoSerial(), c.serial) << c.what;
        movie.Update(0.01f);
        EXPECT_TRUE(Near(Pixel(movie, 16, 16), Rgb(c.color))) << c.what;
        // A single frame: the next frame time ends it.
        movie.Update(0.2f);
        EXPECT_FALSE(movie.IsPlaying()) << c.what;
    }
}

TEST_F(MovieEntityTest, KeepsTheLastPictureOrStartsAgainAtTheEnd)
{
    const std::string file = Movie("three.ogv", Stream({RED, GREEN, BLUE}));
    const std::vector<STheoraColor> colors{RED, GREEN, BLUE};
    {
        CMovieEntity movie;
        movie.SetDestroyOnEnd(false);
        ASSERT_EQ(movie.PlayMovie(file, ""), 1);
        // The clock reaches 0.35 in a film of 0.3 seconds, so the last step ends it.
        for (float dt : {0.05f, 0.1f, 0.1f, 0.1f})
            movie.Update(dt);
        EXPECT_FALSE(movie.IsPlaying());
        EXPECT_EQ(Shown(movie, colors), 2);
        // An ended movie that keeps its picture is still drawn. After StopMovie the texture is
        // gone, and the quad count must stay at 1.
        movie.Render();
        EXPECT_EQ(fake.quads.size(), 1u);
        movie.StopMovie();
        EXPECT_EQ(movie.GetTexture(), 0u);
        movie.Render();
        EXPECT_EQ(fake.quads.size(), 1u);
        // Played again after such an end, it starts clean.
        ASSERT_EQ(movie.PlayMovie(file, ""), 1);
        movie.Update(0.05f);
        EXPECT_EQ(Shown(movie, colors), 0);
        EXPECT_EQ(movie.GetVideoSerial(), 1);
    }
    EXPECT_EQ(fake.LiveTextures(), 0u);
    {
        CMovieEntity movie;
        movie.SetRepeat(true);
        ASSERT_EQ(movie.PlayMovie(file, ""), 1);
        std::vector<int> shown;
        // The fourth update passes the end at 0.35 and restarts the file, but the texture still
        // holds blue until the next update decodes red. That is why 2 comes twice in each round.
        for (float dt : {0.05f, 0.1f, 0.1f, 0.1f, 0.05f, 0.1f, 0.1f, 0.1f, 0.05f})
        {
            movie.Update(dt);
            shown.push_back(Shown(movie, colors));
        }
        // The end restarts the file; the next update shows its first frame.
        EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 2, 0, 1, 2, 2, 0}));
        EXPECT_TRUE(movie.IsPlaying());
        // Deleted while playing, the movie lets everything go.
    }
    EXPECT_EQ(fake.LiveTextures(), 0u);
}

TEST_F(MovieEntityTest, DrawsTheSpriteAtTheScreenValuesWithTheOpacity)
{
    CEntity parent;
    parent.SetXY(100.0f, 50.0f);
    parent.SetOpacity(0.5f);
    CMovieEntity movie;
    // Position and opacity are combined with the parent's: the centre lands on 100 + 10 and 50 +
    // 20, and an opacity of 0.5 gives alpha 127, or 0x7F.
    movie.AttachTo(&parent);
    movie.SetXY(10.0f, 20.0f);
    movie.SetScale(2.0f);
    movie.Render(); // nothing yet
    EXPECT_TRUE(fake.quads.empty());
    ASSERT_EQ(movie.PlayMovie(Movie("one.ogv", Stream({RED})), ""), 1);
    movie.Update(0.01f);
    movie.Render();
    ASSERT_EQ(fake.quads.size(), 1u);
    const hgeQuad& q = fake.quads[0];
    for (const hgeVertex& v : q.v)
        EXPECT_EQ(v.col, 0x7FFFFFFFu);
    EXPECT_EQ(q.tex, movie.GetTexture());
    // 32 x 32 around its centre, scaled by 2.
    EXPECT_FLOAT_EQ(q.v[0].x, 110.0f - 32.0f);
    EXPECT_FLOAT_EQ(q.v[0].y, 70.0f - 32.0f);
    EXPECT_FLOAT_EQ(q.v[2].x, 110.0f + 32.0f);
    // Both are stack objects, so the link is undone before either of them is destroyed.
    movie.Detach();
}

// Drawn by the real renderer: the locked texture reaches the screen.
class MovieEntityDrawTest : public ::testing::Test
{
protected:
    // Runs after the constructors, so a derived fixture can change the screen size and filter
    // there and have them used here. The states are set before System_Initiate creates the window.
    void SetUp() override
    {
        Corvane::CHtmlLog::GetInstance().SetMachineSource([] { return Corvane::CHtmlLog::SMachine{}; });
        Corvane::CHtmlLog::GetInstance().SetPath(folder.Path() + "/Log.html");
        hge = hgeCreate(HGE_VERSION);
        hge->System_SetState(HGE_SCREENWIDTH, screenWidth);
        hge->System_SetState(HGE_SCREENHEIGHT, screenHeight);
        hge->System_SetState(HGE_WINDOWED, true);
        hge->System_SetState(HGE_TEXTUREFILTER, textureFilter);
        ASSERT_TRUE(hge->System_Initiate()) << hge->System_GetErrorMessage();
    }
    void TearDown() override
    {
        hge->System_Shutdown();
        hge->Release();
    }
    DWORD Pixel(int x, int y)
    {
        DWORD p = 0;
        // Reads the target of the scene that Draw left open, so it must come before Gfx_EndScene.
        // Alpha is masked off, as only the visible colour counts.
        EXPECT_TRUE(hge->Gfx_ReadPixels(x, y, 1, 1, &p));
        return p & 0xFFFFFF;
    }
    void Draw(CMovieEntity& movie, DWORD background = 0xFF000000)
    {
        // Leaves the scene open on purpose: the caller reads its pixels first and then ends the
        // scene.
        ASSERT_TRUE(hge->Gfx_BeginScene());
        hge->Gfx_Clear(background);
        movie.Render();
    }

    int screenWidth = 64, screenHeight = 48;
    bool textureFilter = false;
    testing_support::TempFolder folder;
    HGE* hge = nullptr;
};

// A screen that holds an odd-size picture, drawn as the game draws: filtered, wrapping.
class MovieEntityOddSizeDrawTest : public MovieEntityDrawTest
{
protected:
    MovieEntityOddSizeDrawTest()
    {
        screenWidth = 160;
        screenHeight = 120;
        textureFilter = true;
    }
};

TEST_F(MovieEntityDrawTest, PicturesReachTheScreenFrameByFrame)
{
    STheoraStream s = Stream({RED, BLUE});
    s.frameWidth = 48;
    s.frameHeight = 32;
    s.picWidth = 40;
    s.picHeight = 24;
    s.outside = GREEN;
    const std::string file = folder.Path() + "/draw.ogv";
    ASSERT_TRUE(
        testing_support::WriteBytes(file, testing_support::Concatenate(testing_support::EncodeTheora(s))));
    {
        CMovieEntity movie;
        movie.SetXY(32.0f, 24.0f); // the 40 x 24 picture covers (12, 12) to (52, 36)
        ASSERT_EQ(movie.PlayMovie(file, ""), 1);
        struct Probe
        {
            int x, y;
            DWORD rgb;
        };
        // Two updates of 0.06 put the clock at 0.06 and 0.12, so the first pass shows red and the
        // second blue.
        const DWORD colors[] = {0xFF0000, 0x0000FF};
        for (DWORD color : colors)
        {
            movie.Update(0.06f);
            Draw(movie);
            // The probes sit on both sides of the edges: (51, 35) is the last pixel of the
            // picture, while x = 52 and y = 36 are the first ones outside it.
            const Probe probes[] = {{12, 12, color}, {51, 35, color}, {30, 20, color}, // the picture
                                    {52, 20, 0},     {20, 36, 0},     {11, 11, 0}};    // around it
            for (const Probe& p : probes)
            {
                const DWORD got = Pixel(p.x, p.y);
                for (int shift : {16, 8, 0})
                    EXPECT_NEAR(int((got >> shift) & 0xFF), int((p.rgb >> shift) & 0xFF), 8)
                        << p.x << "," << p.y << " 0x" << std::hex << got;
            }
            hge->Gfx_EndScene();
        }
    }
}

// A 100 x 60 picture coded as 112 x 64 (the encoder's 16-pixel blocks), the picture 6 pixels in
// and 2 down: the sprite is the picture alone, centred on the entity, with nothing of the frame
// around it and no line along any edge.
TEST_F(MovieEntityOddSizeDrawTest, OddSizePictureIsDrawnCentredAtItsOwnSize)
{
    STheoraStream s = Stream({RED});
    s.frameWidth = 112;
    s.frameHeight = 64;
    s.picX = 6;
    s.picY = 2;
    s.picWidth = 100;
    s.picHeight = 60;
    s.outside = GREEN;
    const std::string file = folder.Path() + "/odd.ogv";
    ASSERT_TRUE(
        testing_support::WriteBytes(file, testing_support::Concatenate(testing_support::EncodeTheora(s))));
    CMovieEntity movie;
    movie.SetXY(80.0f, 60.0f); // the picture covers (30, 30) to (130, 90)
    ASSERT_EQ(movie.PlayMovie(file, ""), 1);
    // With clamping off and filtering on, a sample just past an edge blends in texels from beyond
    // the picture. That would show as a faint line, which the loops along the edges would catch.
    hge->System_SetState(HGE_TEXTURECLAMP, false);
    movie.Update(0.01f);
    // The background differs from both the red picture and the green frame, so a picture drawn too
    // large and a border that leaks in are both noticed.
    const DWORD grey = 0x505050;
    Draw(movie, 0xFF000000 | grey);
    const DWORD red = 0xFF0000;
    // Returns a result with its own message, so a failing pixel among hundreds is reported with
    // its place and both colours. Each channel may be off by 8.
    const auto near = [&](int x, int y, DWORD want)
    {
        const DWORD got = Pixel(x, y);
        for (int shift : {16, 8, 0})
            if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 8)
            {
                char text[64];
                std::snprintf(text, sizeof text, "%d,%d is 0x%06X, not 0x%06X", x, y, unsigned(got),
                              unsigned(want));
                return ::testing::AssertionFailure() << text;
            }
        return ::testing::AssertionSuccess();
    };
    // Checks each edge from both sides: columns 30 to 129 are the picture's 100, with rows 30 and
    // 89 inside it and rows 29 and 90 outside.
    for (int x = 30; x < 130; ++x)
    {
        EXPECT_TRUE(near(x, 30, red)); // the picture's top row
        EXPECT_TRUE(near(x, 89, red)); // and its bottom row
        EXPECT_TRUE(near(x, 29, grey)) << "above the picture";
        EXPECT_TRUE(near(x, 90, grey)) << "below the picture";
    }
    for (int y = 30; y < 90; ++y)
    {
        EXPECT_TRUE(near(30, y, red));
        EXPECT_TRUE(near(129, y, red));
        EXPECT_TRUE(near(29, y, grey)) << "left of the picture";
        EXPECT_TRUE(near(130, y, grey)) << "right of the picture";
    }
    float hx = 0, hy = 0;
    movie.GetSprite()->GetHotSpot(&hx, &hy);
    EXPECT_FLOAT_EQ(hx, 50.0f);
    EXPECT_FLOAT_EQ(hy, 30.0f);
    // The sprite has the picture's size, neither the coded 112 x 64 nor the size of the texture
    // behind it.
    EXPECT_FLOAT_EQ(movie.GetSprite()->GetWidth(), 100.0f);
    EXPECT_FLOAT_EQ(movie.GetSprite()->GetHeight(), 60.0f);
    hge->Gfx_EndScene();
}

// ---------------------------------------------------------------------------------------------- failures

TEST_F(MovieEntityTest, FilesThatCannotBePlayedAreLoggedAndLeaveTheEntityIdle)
{
    const std::string good = testing_support::Concatenate(testing_support::EncodeTheora(Stream(FIVE_FRAMES)));
    std::string garbage(20000, '\0');
    // A fixed seed gives the same garbage in each run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition, and the bytes are taken from the higher bits, which vary
    // better than the low ones.
    unsigned seed = 12345;
    for (char& c : garbage)
    {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 16);
    }
    // The first page alone: an info header but no setup, so no decoder.
    const std::string firstPage = testing_support::EncodeTheora(Stream({RED}))[0];
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"garbage", garbage},
        {"cut in its first page", good.substr(0, 20)},
        {"headers without setup", firstPage},
        {"another kind only", testing_support::Concatenate(testing_support::OtherStream(4))},
    };
    for (const Case& c : cases)
    {
        CMovieEntity movie;
        // A sound file is named too, but without a playable picture the call must fail as a whole.
        EXPECT_EQ(movie.PlayMovie(Write("bad.ogv", c.bytes), "sound.wav"), CMovieEntity::PLAY_FAILED)
            << c.what;
        EXPECT_FALSE(movie.IsPlaying());
        EXPECT_EQ(movie.GetTexture(), 0u);
        EXPECT_NE(Log().find("Can't find theora stream in file: " + folder.Path() + "/bad.ogv"),
                  std::string::npos)
            << c.what;
        // A failed start leaves an entity that can still be updated and drawn; the quad check at
        // the end shows that nothing came of it.
        movie.Update(0.1f);
        movie.Render();
    }
    CMovieEntity movie;
    EXPECT_EQ(movie.PlayMovie(folder.Path() + "/missing <b>.ogv", ""), 0);
    // The log is HTML, so the angle brackets of the file name must arrive escaped.
    EXPECT_NE(Log().find("Can't open movie file: " + folder.Path() + "/missing &lt;b&gt;.ogv"),
              std::string::npos);
    EXPECT_TRUE(fake.quads.empty());
    EXPECT_EQ(fake.LiveTextures(), 0u);
}

TEST_F(MovieEntityTest, DamagedAndTruncatedMoviesPlayWhatTheyHaveAndEnd)
{
    size_t headerPages = 0;
    const testing_support::OggPages pages = testing_support::EncodeTheora(Stream(FIVE_FRAMES), &headerPages);
    const std::string good = testing_support::Concatenate(pages);
    size_t headers = 0;
    // Adds up the bytes of the header pages. The cuts and flips below start after this point, so
    // the decoder can always be set up and PlayMovie must succeed.
    for (size_t p = 0; p < headerPages; ++p)
        headers += pages[p].size();
    // Packet data scrambled but the pages intact: the decoder sees garbage.
    STheoraStream scrambled = Stream(FIVE_FRAMES);
    testing_support::OggPages garbled = testing_support::EncodeTheora(scrambled);
    for (size_t p = headerPages; p < garbled.size(); ++p)
    {
        ogg_page page;
        std::string& bytes = garbled[p];
        page.header = reinterpret_cast<unsigned char*>(&bytes[0]);
        // An Ogg page header has 27 fixed bytes followed by its segment table, whose length is in
        // byte 26; the packet data comes after both.
        page.header_len = 27 + static_cast<unsigned char>(bytes[26]);
        page.body = page.header + page.header_len;
        page.body_len = long(bytes.size()) - page.header_len;
        // Starts at 1, leaving the body's first byte as encoded, because a Theora packet opens
        // with its type bits.
        for (long i = 1; i < page.body_len; ++i)
            page.body[i] = static_cast<unsigned char>(page.body[i] * 31 + i);
        // A page whose checksum does not match is dropped by an Ogg reader. Renewing it lets the
        // scrambled data get as far as the decoder.
        ogg_page_checksum_set(&page);
    }
    std::string flipped = good;
    // Here the checksums are not renewed, so this row is about damaged pages, whereas the garbled
    // one is about damaged packets.
    for (size_t i = headers + 40; i < flipped.size(); i += 97)
        flipped[i] = char(flipped[i] ^ 0x5A);
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"headers only", good.substr(0, headers)},
        {"cut after the headers", good.substr(0, headers + 10)},
        {"cut in the middle", good.substr(0, headers + (good.size() - headers) / 2)},
        {"cut before the end", good.substr(0, good.size() - 5)},
        {"bytes flipped in the pictures", flipped},
        {"pictures scrambled", testing_support::Concatenate(garbled)},
    };
    for (const Case& c : cases)
    {
        // Twelve updates make 1.2 seconds, more than twice the film. Without repeat it must have
        // ended, and with repeat it must still be running, even in the row that has no picture at
        // all and reaches its end at once.
        for (bool repeat : {false, true})
        {
            CMovieEntity movie;
            movie.SetRepeat(repeat);
            ASSERT_EQ(movie.PlayMovie(Write("damaged.ogv", c.bytes), ""), 1) << c.what;
            // Every frame time passes without a crash or a hang.
            for (int i = 0; i < 12; ++i)
                movie.Update(0.1f);
            EXPECT_EQ(movie.IsPlaying(), repeat) << c.what;
            movie.Render();
        }
    }
    EXPECT_EQ(fake.LiveTextures(), 0u);
}

TEST_F(MovieEntityTest, TextureThatCannotBeLockedIsLogged)
{
    CMovieEntity movie;
    ASSERT_EQ(movie.PlayMovie(Movie("one.ogv", Stream({RED, GREEN})), ""), 1);
    fake.textures.erase(movie.GetTexture()); // the fake then refuses the lock
    movie.Update(0.01f);
    EXPECT_NE(Log().find("Theora: Can't lock texture"), std::string::npos);
    // A failed lock costs a picture, not the movie, which plays on.
    EXPECT_TRUE(movie.IsPlaying());
}

// ---------------------------------------------------------------------------------------------- sound

class MovieSoundTest : public MovieEntityTest
{
protected:
    void SetUp() override
    {
        audioManager.SetDevice(device);
        audioManager.SetSoundVolume(0.6f);
        audioManager.SetMusicVolume(0.3f);
        // One second at 8000 frames a second.
        soundFile = sounds.Tone("sound.wav", audio::FileFormat::Wav, 8000, 1, 1.0f, 440.0f);
        ASSERT_FALSE(soundFile.empty());
    }

    std::shared_ptr<FakeDevice> device = std::make_shared<FakeDevice>();
    testsupport::ScratchFolder sounds;
    std::string soundFile;
};

TEST_F(MovieSoundTest, TheSoundIsTheClock)
{
    std::vector<STheoraColor> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(FIVE_FRAMES[size_t(i % 5)]);
    CMovieEntity movie;
    ASSERT_EQ(movie.PlayMovie(Movie("ten.ogv", Stream(ten)), soundFile), 1);
    ASSERT_NE(device->last, nullptr);
    // The device's pointer keeps this sound alive, so it can still be read after the movie has
    // dropped it at the end.
    auto& sound = *device->last;
    EXPECT_FALSE(device->streamed);
    EXPECT_FALSE(sound.repeat);
    EXPECT_TRUE(sound.playing);
    EXPECT_FLOAT_EQ(sound.volume, 0.6f);
    movie.SetUseSfxVolume(false);
    EXPECT_FLOAT_EQ(sound.volume, 0.3f);
    audioManager.SetMusicVolume(0.2f);

    struct Step
    {
        float dt;
        int position; // of the sound, in frames
        int frame;
    };
    // The entity's own time does not count while there is a sound.
    const Step steps[] = {{0.01f, 0, 0}, {5.0f, 0, 0}, {0.01f, 2000, 2}, {0.01f, 2100, 2}, {0.0f, 3500, 4}};
    for (const Step& s : steps)
    {
        sound.position = s.position;
        movie.Update(s.dt);
        EXPECT_EQ(Shown(movie, ten), s.frame) << s.position;
    }
    EXPECT_FLOAT_EQ(sound.volume, 0.2f); // followed at every update

    // Paused: the sound stops where it stands and plays on afterwards.
    const int stops = sound.stopCalls;
    movie.Stop();
    EXPECT_FALSE(sound.playing);
    EXPECT_EQ(sound.stopCalls, stops + 1);
    movie.Go();
    EXPECT_TRUE(sound.playing);
    const int plays = sound.playCalls;
    movie.Go(); // not paused: nothing to resume
    EXPECT_EQ(sound.playCalls, plays);

    // A sound shorter than the picture: at its end the rest is decoded at once
    // and the movie ends with it.
    sound.End();
    movie.Update(0.01f);
    EXPECT_FALSE(movie.IsPlaying());
    EXPECT_EQ(movie.GetSound(), nullptr);
    EXPECT_FALSE(sound.playing);
}

TEST_F(MovieSoundTest, RepeatRewindsTheSound)
{
    CMovieEntity movie;
    movie.SetRepeat(true);
    ASSERT_EQ(movie.PlayMovie(Movie("two.ogv", Stream({RED, GREEN})), soundFile), 1);
    auto& sound = *device->last;
    sound.position = 1000;
    movie.Update(0.01f);
    // 2500 / 8000 is 0.3125 seconds, beyond the 0.2 that two frames last. The sound itself has not
    // ended, so the restart is caused by the picture.
    sound.position = 2500; // past the picture's end
    movie.Update(0.01f);
    EXPECT_TRUE(movie.IsPlaying());
    // Picture and sound must restart together: had the sound kept its position, the next update
    // would again be past the end.
    EXPECT_EQ(sound.resetCalls, 1);
    EXPECT_TRUE(sound.playing);
    EXPECT_EQ(sound.position, 0);
    movie.Update(0.01f);
    EXPECT_EQ(Shown(movie, {RED, GREEN}), 0);
}

TEST_F(MovieSoundTest, WithoutADeviceOrReadableSoundTheMoviePlaysOnItsOwnClock)
{
    struct Case
    {
        const char* what;
        bool device;
        std::string sound;
    };
    const Case cases[] = {
        {"no device", false, "sound.wav"},
        {"missing sound", true, "missing.wav"},
        {"no sound file", true, ""},
    };
    for (const Case& c : cases)
    {
        audioManager.SetDevice(c.device ? device : nullptr);
        // Clears the sound of an earlier row, so a null pointer afterwards proves that nothing was
        // opened in this one.
        device->last.reset();
        CMovieEntity movie;
        const std::string sound = c.sound.empty() ? "" : sounds.path + "/" + c.sound;
        ASSERT_EQ(movie.PlayMovie(Movie("two.ogv", Stream({RED, GREEN})), sound), 1) << c.what;
        EXPECT_EQ(movie.GetSound(), nullptr) << c.what;
        EXPECT_EQ(device->last, nullptr) << c.what;
        // The clock reaches 0.15 from the passed times alone, which is inside the second frame.
        movie.Update(0.05f);
        movie.Update(0.1f);
        EXPECT_EQ(Shown(movie, {RED, GREEN}), 1) << c.what;
    }
    // Only the sound that could not be read is worth a line.
    EXPECT_NE(Log().find("Can't open movie sound file: " + sounds.path + "/missing.wav"), std::string::npos);
    // The first row names a sound but has no device to play it. That counts as normal and leaves
    // no trace in the log.
    EXPECT_EQ(Log().find("sound.wav"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------- tree, focus,
// scripts

TEST_F(MovieEntityTest, PausedMoviesStandStill)
{
    CMovieEntity* movie = OrvexFramework::CreateMovieEntity();
    // A created entity waits in the manager's queue until the next update, so this one is needed
    // before the manager passes time on to it.
    entities.Update(0.0f); // joins
    ASSERT_EQ(movie->PlayMovie(Movie("five.ogv", Stream(FIVE_FRAMES)), ""), 1);
    entities.Update(0.05f);
    // The clock is a double fed with floats, so the expected value converts 0.05f as well; the
    // double 0.05 is a slightly different number.
    EXPECT_DOUBLE_EQ(movie->GetClock(), double(0.05f));
    movie->Stop();
    entities.Update(1.0f);
    EXPECT_DOUBLE_EQ(movie->GetClock(), double(0.05f));
    movie->Go();
    entities.Update(0.1f);
    EXPECT_DOUBLE_EQ(movie->GetClock(), double(0.05f) + double(0.1f));
    EXPECT_EQ(Shown(*movie, FIVE_FRAMES), 1);
    movie->Destroy();
    // Destroy takes effect in this update, which also frees the texture. The pointer must not be
    // used afterwards.
    entities.Update(0.0f);
    EXPECT_EQ(fake.LiveTextures(), 0u);
}

// Replaces the calls that reach the desktop with fixed answers, so the focus handling runs without
// a real work area, cursor or message box.
class FocusApp : public Corvane::CApplication
{
protected:
    bool QueryWorkArea(int& right, int& bottom) override
    {
        right = 1920;
        bottom = 1080;
        return true;
    }
    HCURSOR StandardArrow() override { return nullptr; }
    void ShowPlatformMessage(const std::string&, const std::string&) override {}
};

TEST_F(MovieSoundTest, LosingTheWindowFocusPausesMoviesUnderRunningScreens)
{
    FocusApp app;
    app.entityManager = new CEntityManager;
    auto* screen = new CEntity;
    auto* movie = new CMovieEntity;
    auto* orphan = new CMovieEntity;
    // One movie hangs under a screen and the other has no parent, which separates the movies that
    // a focus change reaches from those it leaves alone.
    movie->AttachTo(screen);
    for (CEntity* e : std::vector<CEntity*>{screen, movie, orphan})
        app.entityManager->AddEntity(e);
    app.entityManager->Update(0.0f);
    ASSERT_EQ(movie->PlayMovie(Movie("five.ogv", Stream(FIVE_FRAMES)), soundFile), 1);
    auto sound = device->last;
    sound->position = 400;
    app.entityManager->Update(0.01f);

    app.FocusLost();
    EXPECT_TRUE(movie->IsPaused());
    EXPECT_FALSE(orphan->IsPaused());
    EXPECT_FALSE(sound->playing);
    // Half a second passes while paused, and the picture must stay on frame 0, where position 400,
    // or 0.05 seconds, had put it.
    app.entityManager->Update(0.5f);
    EXPECT_EQ(Shown(*movie, FIVE_FRAMES), 0);

    app.FocusGain();
    EXPECT_FALSE(movie->IsPaused());
    EXPECT_TRUE(sound->playing);
    EXPECT_EQ(sound->position, 400); // without a jump
    // 1000 / 8000 is 0.125 seconds, so frame 1 shows that the movie follows the sound again after
    // the pause.
    sound->position = 1000;
    app.entityManager->Update(0.01f);
    EXPECT_EQ(Shown(*movie, FIVE_FRAMES), 1);
}

TEST_F(MovieEntityTest, ScriptClassAndFactory)
{
    Corvane::CScriptManager& scripts = Corvane::CScriptManager::GetInstance();
    const std::string file = Movie("script.ogv", Stream({RED, GREEN}));
    // The three PlayMovie calls meet the entity in different states: a missing file returns 0 and
    // leaves it idle, so the next call starts and returns 1, and the third finds it playing and
    // returns -1.
    scripts.RunString("movieTest = CreateMovieEntity()\n"
                      "movieTest:SetRepeat(true)\n"
                      "movieTest:SetAlpha(true, 0)\n"
                      "movieTest:SetAlphaSettings(1, 2, 3)\n"
                      "movieTest:SetSoftEdges(true)\n"
                      "movieTest:SetSoftSizeXY(5, 6)\n"
                      "movieTest:SetUseSfxVolume(false)\n"
                      "movieTest:SetDestroyOnEnd(false)\n"
                      "movieTest:SetX(7)\n"
                      "movieMissing = movieTest:PlayMovie('" +
                      folder.Path() +
                      "/none.ogv', '')\n"
                      "movieStarted = movieTest:PlayMovie('" +
                      file +
                      "', '')\n"
                      "movieAgain = movieTest:PlayMovie('" +
                      file +
                      "', '')\n"
                      "moviePlaying = movieTest:IsPlaying()\n"
                      "movieTest:StopMovie()\n"
                      "movieStopped = movieTest:IsPlaying()\n");
    lua_State* L = scripts.GetLuaState();
    const luabind::object globals = luabind::globals(L);
    EXPECT_EQ(luabind::object_cast<int>(globals["movieMissing"]), 0);
    EXPECT_EQ(luabind::object_cast<int>(globals["movieStarted"]), 1);
    EXPECT_EQ(luabind::object_cast<int>(globals["movieAgain"]), -1);
    EXPECT_TRUE(luabind::object_cast<bool>(globals["moviePlaying"]));
    EXPECT_FALSE(luabind::object_cast<bool>(globals["movieStopped"]));
    CMovieEntity* movie = luabind::object_cast<CMovieEntity*>(globals["movieTest"]);
    ASSERT_NE(movie, nullptr);
    EXPECT_TRUE(movie->GetRepeat());
    EXPECT_EQ(movie->GetKey().mode, 0);
    EXPECT_EQ(movie->GetKey().limit, 3);
    EXPECT_EQ(movie->GetSoftHeight(), 6);
    EXPECT_FALSE(movie->GetUseSfxVolume());
    EXPECT_FALSE(movie->GetDestroyOnEnd());
    EXPECT_FLOAT_EQ(movie->GetX(), 7.0f);
    // StopMovie frees the picture although SetDestroyOnEnd is false; that setting concerns a film
    // that runs to its end.
    EXPECT_EQ(movie->GetTexture(), 0u);
    // Queued into the entity manager, which owns it.
    entities.Update(0.0f);
    const auto& all = entities.GetEntities();
    EXPECT_NE(std::find(all.begin(), all.end(), movie), all.end());
    // The Lua state belongs to a singleton and outlives this test, so the globals are cleared to
    // leave no reference to an entity that goes away with the fixture.
    scripts.RunString("movieTest = nil movieMissing = nil movieStarted = nil movieAgain = nil "
                      "moviePlaying = nil movieStopped = nil");
}

} // namespace
