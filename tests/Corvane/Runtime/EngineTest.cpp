/*
 * Runs the engine against a fake HGE platform and checks what reaches the platform and the two
 * logs. The fixture installs the fake, makes a scratch data folder and builds a preset engine; a
 * test then adjusts its fields, calls Init and drives the static frame and render functions or the
 * callbacks that Init registered. Plain log lines collect in the fake, while the HTML log is read
 * back from the data folder. The fake must be installed before the engine starts and stay
 * installed until it is destroyed, because teardown logs through it as well.
 */
#include "Corvane/Runtime/Engine.h"

#include "Corvane/Audio/AudioManager.h"
#include "Corvane/Audio/SoundTrack.h"
#include "Corvane/Core/Entity.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/SystemInformation.h"
#include "platform/os/SystemInfo.h"
#include "tests/support/FakeAudioStream.h"
#include "tests/support/FakeHge.h"
#include "tests/support/OpenAlProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdlib.h>
#include <unistd.h>

using OrvexFramework::CEngine;
using OrvexFramework::CEntity;

namespace
{

std::string Slurp(const std::string& path)
{
    // Binary mode keeps line ends as they are on disk, so comparisons are byte for byte. A file
    // that cannot be opened gives an empty string, which makes the caller's comparison fail rather
    // than the read.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A row of the HTML log with exactly this text.
std::string InfoRow(const std::string& text, const char* end = "\t</FONT></TD>")
{
    // The default end closes the table cell, so the text has to match up to its last character.
    // Callers pass an empty end when they know just the start of the text, as with the
    // executable's path.
    return "<FONT color=\"black\">Info:</FONT>\n\t\t</STRONG></FONT>" + text + end;
}
std::string WarningRow(const std::string& text)
{
    return "<FONT color=\"blue\">Warning:</FONT>\n\t\t</STRONG></FONT>" + text + "\t</FONT></TD>";
}
std::string ErrorRow(const std::string& text)
{
    return "<FONT color=\"red\">Error:</FONT>\n\t\t</STRONG></FONT>" + text + "\t</FONT></TD>";
}

// True when every text occurs in `haystack`, in the order given.
::testing::AssertionResult InOrder(const std::string& haystack, const std::vector<std::string>& texts)
{
    // The search resumes behind the previous match, so matches cannot overlap and a text listed
    // twice must occur twice: {"a", "a"} fails on "a" and passes on "aa". Other text between the
    // matches is allowed, and an empty list succeeds.
    size_t at = 0;
    for (const std::string& t : texts)
    {
        const size_t found = haystack.find(t, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "missing or out of order: " << t;
        at = found + t.size();
    }
    return ::testing::AssertionSuccess();
}

// Entity that records the time steps and draws it receives. Tests hand it to the entity manager,
// which owns it from then on, so their raw pointer is good until the engine is destroyed.
class Recorder : public CEntity
{
public:
    void Update(float dt) override { updates.push_back(dt); }
    void Render() override { ++renders; }
    std::vector<float> updates;
    int renders = 0;
};

// Engine whose hooks record their calls. The hooks return a mix of true and false, so a callback
// that dropped the hook's answer and returned a constant would be noticed.
class TestEngine : public CEngine
{
public:
    bool Update(float dt) override
    {
        frames.push_back(dt);
        // False means carry on; a true result from the frame function in these tests therefore
        // comes from the quit flag and not from this hook.
        return false;
    }
    bool FocusLost() override
    {
        journal += "lost ";
        return true;
    }
    bool FocusGain() override
    {
        journal += "gain ";
        return false;
    }
    bool GfxRestore() override
    {
        journal += "restore ";
        return true;
    }
    bool Exit() override
    {
        journal += "exit ";
        return allowExit;
    }
    std::vector<float> frames;
    // Hook names in call order, each followed by a blank, so one string comparison checks both the
    // order and the number of calls.
    std::string journal;
    bool allowExit = false;
};

class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hgeOverrideForTesting(&fake);
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/velmora-engine-XXXXXX";
        folder = std::string(mkdtemp(tmpl)) + "/";
        // An empty machine description keeps the log's content independent of the computer the
        // tests run on. The log is a singleton, so this also undoes a source that an earlier test
        // set.
        Corvane::CHtmlLog::GetInstance().SetMachineSource([] { return Corvane::CHtmlLog::SMachine{}; });
        // The name is relative, so the template lies in the working directory, outside the scratch
        // folder. The process id keeps test processes that run side by side from sharing it.
        iniTemplate = "engine-test-" + std::to_string(getpid()) + ".ini";
    }
    void TearDown() override
    {
        // The engine goes first: its destructor still logs to the fake platform and to the HTML
        // log in the folder, both of which are taken away below.
        engine.reset();
        hgeOverrideForTesting(nullptr);
        std::filesystem::remove_all(folder);
        std::filesystem::remove(iniTemplate);
    }
    TestEngine& Make()
    {
        // The new engine is constructed before the assignment deletes a previous one. Tests that
        // need a second engine call engine.reset() first, so that two never overlap and the old
        // one's teardown cannot disturb the new one. The returned reference is valid until the
        // next reset or Make.
        engine = std::make_unique<TestEngine>();
        engine->dataFolder = folder;
        engine->iniFile = iniTemplate;
        engine->title = L"Larkspire \u00e9";
        engine->version = L"1.0";
        engine->screenWidth = 1024;
        engine->screenHeight = 768;
        return *engine;
    }
    std::string HtmlLog() const { return Slurp(folder + "Log.html"); }

    testing_support::FakeHge fake;
    std::string folder;
    std::string iniTemplate;
    std::unique_ptr<TestEngine> engine;
};

} // namespace

TEST_F(EngineTest, StartUpWritesEveryStepToBothLogs)
{
    TestEngine& e = Make();
    // The constructor alone registers the engine as the current one; Init has not run yet.
    EXPECT_EQ(OrvexFramework::GetEngine(), &e);
    // Init overwrites this flag with its finding: true if no audio device could be created. The
    // value passed in does not decide the outcome, as the two audio tests below show by starting
    // from the opposite value.
    bool noAudio = true;
    ASSERT_TRUE(e.Init(noAudio));
    ASSERT_NE(e.GetEntityManager(), nullptr);
    ASSERT_NE(e.GetAudioManager(), nullptr);

    // The expected line follows what Init reported, so the test holds on machines with and without
    // a sound output.
    const std::string device =
        noAudio ? "-WARNING: Audio device is NOT created." : "----HINT: Audio device is created.";
    // Whole-list equality, so an extra or repeated line fails too. The HTML log below is checked
    // for order only, since it holds markup and further rows such as the executable's path, which
    // has no line here.
    EXPECT_EQ(fake.logLines, (std::vector<std::string>{
                                 "Production name: Larkspire \xC3\xA9 ( version: 1.0 )",
                                 "----HINT: HGE is created.",
                                 "----HINT: AudioManager is created.",
                                 device,
                                 "-WARNING: Resource file is not used.",
                                 "----HINT: EntityManager is created.",
                             }));
    EXPECT_TRUE(InOrder(HtmlLog(), {
                                       InfoRow("Executable file path: /", ""),
                                       InfoRow("Production name: Larkspire \xC3\xA9 ( version: 1.0 )"),
                                       InfoRow("HGE is created."),
                                       InfoRow("AudioManager is created."),
                                       noAudio ? WarningRow("Audio device is NOT created.")
                                               : InfoRow("Audio device is created."),
                                       WarningRow("Resource file is not used."),
                                       InfoRow("EntityManager is created."),
                                   }));
}

TEST_F(EngineTest, TextsFromOutsideArePlainTextInTheHtmlLog)
{
    TestEngine& e = Make();
    e.title = L"A & B <1>";
    e.version = L"2 > 1";
    e.resourceScript = folder + "a&b.res";
    // The temporary stream creates an empty file and closes it at the end of the statement, so the
    // script exists on disk when Init looks for it.
    std::ofstream(e.resourceScript) << "";
    bool noAudio = false;
    ASSERT_TRUE(e.Init(noAudio));
    // The plain log keeps the characters as given; only the HTML log turns & < > into entities.
    EXPECT_EQ(fake.logLines.front(), "Production name: A & B <1> ( version: 2 > 1 )");
    EXPECT_TRUE(InOrder(HtmlLog(),
                        {InfoRow("Production name: A &amp; B &lt;1&gt; ( version: 2 &gt; 1 )"),
                         InfoRow("ResourceManager is created. Resource file: " + folder + "a&amp;b.res")}));
}

TEST_F(EngineTest, StartUpSetsThePlatformStates)
{
    struct Case
    {
        const char* label;
        const char* windowed; // ini values; null: not in the file
        const char* sysCursor;
        bool expectWindowed, expectHiddenMouse;
    };
    // SYSCURSOR works inverted: 1 shows the system's mouse pointer, so HGE_HIDEMOUSE becomes
    // false, while 0 or no entry hides it. WINDOWED maps directly, and a missing entry means full
    // screen.
    const Case cases[] = {
        {"defaults", nullptr, nullptr, false, true},
        {"windowed", "1", nullptr, true, true},
        {"system cursor", nullptr, "1", false, false},
        {"both off", "0", "0", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The fake outlives the single case, so entries of the case before would otherwise still
        // apply.
        fake.ini.clear();
        if (c.windowed)
            fake.ini["SYSTEM/WINDOWED"] = c.windowed;
        if (c.sysCursor)
            fake.ini["SYSTEM/SYSCURSOR"] = c.sysCursor;
        TestEngine& e = Make();
        e.iconId = 101;
        bool noAudio = false;
        ASSERT_TRUE(e.Init(noAudio));
        EXPECT_EQ(fake.bools[HGE_WINDOWED], c.expectWindowed);
        EXPECT_EQ(fake.bools[HGE_HIDEMOUSE], c.expectHiddenMouse);
        EXPECT_FALSE(fake.bools[HGE_USESOUND]);
        EXPECT_FALSE(fake.bools[HGE_SHOWSPLASH]);
        EXPECT_EQ(fake.ints[HGE_SCREENWIDTH], 1024);
        EXPECT_EQ(fake.ints[HGE_SCREENHEIGHT], 768);
        // No test setting asks for this value; it is the engine's own choice, unlike the size,
        // icon and title, which come from the engine's fields.
        EXPECT_EQ(fake.ints[HGE_FPS], 300);
        EXPECT_EQ(fake.ints[HGE_ICON], 101);
        EXPECT_EQ(fake.title, L"Larkspire \u00e9");
        EXPECT_EQ(fake.strings[HGE_INIFILE], folder + iniTemplate);
        EXPECT_EQ(fake.strings[HGE_LOGFILE], folder + "app.log");
        // Walks the function states by enumerator value, from the frame function to the exit
        // function, so a callback left unregistered is reported with its number.
        for (int f = HGE_FRAMEFUNC; f <= HGE_EXITFUNC; ++f)
            EXPECT_NE(fake.funcs[f], nullptr) << f;
        engine.reset();
        fake.logLines.clear();
    }
}

TEST_F(EngineTest, IniTemplateIsCopiedOnlyOnTheFirstRun)
{
    // Goes to the working directory, where the engine looks for the template; its copy is expected
    // under the same name in the data folder.
    std::ofstream(iniTemplate) << "[SYSTEM]\nWindowed=0\n";
    bool noAudio = false;
    ASSERT_TRUE(Make().Init(noAudio));
    EXPECT_EQ(Slurp(folder + iniTemplate), "[SYSTEM]\nWindowed=0\n");
    engine.reset();

    // The contents differ on purpose: the template says 0 and the user's file 1, so a second copy
    // would show as 0 and lose the user's setting.
    std::ofstream(folder + iniTemplate) << "[SYSTEM]\nWindowed=1\n"; // written by the last run
    ASSERT_TRUE(Make().Init(noAudio));
    EXPECT_EQ(Slurp(folder + iniTemplate), "[SYSTEM]\nWindowed=1\n");
}

TEST_F(EngineTest, PlatformFailureStopsTheStartUp)
{
    fake.initiateResult = false;
    TestEngine& e = Make();
    bool noAudio = false;
    EXPECT_FALSE(e.Init(noAudio));
    EXPECT_EQ(fake.logLines.back(), "ERORR: Error HGE creating.");
    // Start-up stops before the entity manager is made, so callers must not use the managers after
    // Init returned false.
    EXPECT_EQ(e.GetEntityManager(), nullptr);
    EXPECT_TRUE(InOrder(HtmlLog(), {ErrorRow("Error HGE creating.")}));
}

TEST_F(EngineTest, ResourcePackThatCannotBeAttachedStopsTheStartUp)
{
    TestEngine& e = Make();
    // The test creates no such file, so attaching fails, and Init treats that as fatal. A resource
    // group that fails to load, by contrast, only gives a warning.
    e.resourcePack = "data.pak";
    bool noAudio = false;
    EXPECT_FALSE(e.Init(noAudio));
    EXPECT_EQ(fake.logLines.back(), "ERORR: Error ResPack attaching.");
    EXPECT_EQ(e.GetEntityManager(), nullptr);
}

TEST_F(EngineTest, FrameFunctionScalesTimeReadsTheMouseAndRunsTheTree)
{
    TestEngine& e = Make();
    bool noAudio = false;
    ASSERT_TRUE(e.Init(noAudio));
    auto* recorder = new Recorder;
    e.GetEntityManager()->AddEntity(recorder);
    // The step handed on is the platform's delta times this factor: 0.5 * 2.0 = 1.0, for the
    // engine's own Update and for the entities alike.
    e.timeScale = 2.0f;
    fake.delta = 0.5f;
    fake.mouseX = 10;
    fake.mouseY = 20;

    EXPECT_FALSE(CEngine::FrameFunc()); // merges the recorder
    EXPECT_FALSE(CEngine::FrameFunc());
    // Two frames but one update: an added entity joins the tree during the first frame and is
    // updated from the second on. The engine's own Update ran in both, hence two entries in
    // frames.
    EXPECT_EQ(recorder->updates, std::vector<float>{1.0f});
    EXPECT_EQ(e.frames, (std::vector<float>{1.0f, 1.0f}));
    EXPECT_EQ(e.mouseX, 10);
    EXPECT_EQ(e.mouseY, 20);

    // The frame function now answers true although Update still returns false.
    e.quit = true;
    EXPECT_TRUE(CEngine::FrameFunc());
}

TEST_F(EngineTest, RenderFunctionDrawsTheTreeInOneScene)
{
    TestEngine& e = Make();
    bool noAudio = false;
    ASSERT_TRUE(e.Init(noAudio));
    auto* recorder = new Recorder;
    e.GetEntityManager()->AddEntity(recorder);
    // One frame has to run first, because the recorder is merged into the tree there; without it
    // nothing would be rendered.
    CEngine::FrameFunc();
    // No resource script: the cursor sprite is asked for but there is nothing to draw.
    fake.bools[HGE_HIDEMOUSE] = true;
    fake.mouseOver = true;
    EXPECT_FALSE(CEngine::RenderFunc());
    EXPECT_EQ(recorder->renders, 1);
    EXPECT_EQ(fake.beginScenes, 1);
    EXPECT_EQ(fake.endScenes, 1);
    EXPECT_TRUE(fake.quads.empty());
}

TEST_F(EngineTest, PlatformCallbacksForwardToTheEngine)
{
    TestEngine& e = Make();
    bool noAudio = false;
    ASSERT_TRUE(e.Init(noAudio));
    // Called through the pointers that Init stored in the platform, as HGE itself would do, so
    // this covers the registration as well as the forwarding.
    EXPECT_TRUE(fake.funcs[HGE_FOCUSLOSTFUNC]());
    EXPECT_FALSE(fake.funcs[HGE_FOCUSGAINFUNC]());
    EXPECT_TRUE(fake.funcs[HGE_GFXRESTOREFUNC]());
    // The exit callback passes on the hook's answer: refused first, then allowed once allowExit is
    // set. Both calls appear in the journal.
    EXPECT_FALSE(fake.funcs[HGE_EXITFUNC]());
    e.allowExit = true;
    EXPECT_TRUE(fake.funcs[HGE_EXITFUNC]());
    EXPECT_EQ(e.journal, "lost gain restore exit exit ");

    // The main loop runs frame and render until the frame function says quit.
    e.quit = true;
    e.Run();
    // No frame ran before Run, so the single entry shows that the loop runs the frame function
    // once and then stops, even with quit set beforehand.
    EXPECT_EQ(e.frames.size(), 1u);
}

TEST_F(EngineTest, TeardownReportsLiveEntitiesAndTracks)
{
    struct Case
    {
        const char* label;
        bool leak;
        const char* entityLine;
        const char* entityRow;
    };
    // The number in the message counts the entities still alive after the manager has deleted its
    // own. The owned entity is thus missing from the count in both cases, and the leaked one makes
    // it 1.
    const Case cases[] = {
        {"clean run", false, "----HINT: EntityManager is destroyed (0).", "EntityManager is destroyed: 0"},
        {"leaked entity", true, "----HINT: EntityManager is destroyed (1).", "EntityManager is destroyed: 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        fake.logLines.clear();
        TestEngine& e = Make();
        bool noAudio = false;
        ASSERT_TRUE(e.Init(noAudio));
        e.GetEntityManager()->AddEntity(new CEntity); // owned: deleted with the manager
        // Declared outside the if so that it lives through the engine's teardown; it is freed at
        // the end of the iteration, so the next case starts from zero again.
        std::unique_ptr<CEntity> leaked;
        if (c.leak)
            leaked = std::make_unique<CEntity>(); // never handed to the manager
        engine.reset();
        EXPECT_EQ(OrvexFramework::GetEngine(), nullptr);
        // The last three lines show the teardown order: entities, then audio, then the platform,
        // which has to be last because the others still log through it.
        const std::vector<std::string> tail(fake.logLines.end() - 3, fake.logLines.end());
        EXPECT_EQ(tail, (std::vector<std::string>{c.entityLine, "----HINT: AudioManager is destroyed (0).",
                                                  "----HINT: HGE is destroyed."}));
        EXPECT_TRUE(InOrder(HtmlLog(), {InfoRow(c.entityRow), InfoRow("AudioManager is destroyed: 0"),
                                        InfoRow("HGE is destroyed.")}));
    }
}

TEST_F(EngineTest, ResourceScriptIsLoadedAndItsCursorSpriteDrawn)
{
    struct Case
    {
        const char* label;
        const char* script;
        const char* groupLine;
        bool drawCursor;
        const char* cursorName;
        size_t quads;
    };
    // A quad is expected only when drawing is on and a sprite of the cursor's name exists. A
    // failing group does not stop Init; it just changes the line from a hint to a warning.
    const Case cases[] = {
        {"cursor in group 1", "Sprite Cursor\n{\n rect=0,0,16,16\n resgroup=1\n}\n",
         "----HINT: Init resource group is loaded.", true, "Cursor", 1},
        {"cursor drawing switched off", "Sprite Cursor\n{\n rect=0,0,16,16\n}\n",
         "----HINT: Init resource group is loaded.", false, "Cursor", 0},
        {"no sprite of the cursor's name", "Sprite Arrow\n{\n rect=0,0,16,16\n}\n",
         "----HINT: Init resource group is loaded.", true, "Cursor", 0},
        {"group 1 fails", "Texture missing\n{\n filename=none.png\n resgroup=1\n}\n",
         "-WARNING: Init resource group is NOT loaded.", true, "Cursor", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::string script = folder + "main.res";
        std::ofstream(script) << c.script;
        fake.logLines.clear();
        fake.quads.clear();
        TestEngine& e = Make();
        e.resourceScript = script;
        e.drawCursorSprite = c.drawCursor;
        // Set before Init, when the script is not loaded yet, so the name has to be resolved to a
        // sprite later.
        e.SetCursor(c.cursorName);
        bool noAudio = false;
        ASSERT_TRUE(e.Init(noAudio));
        ASSERT_NE(e.GetResourceManager(), nullptr);
        const std::string created = "----HINT: ResourceManager is created. Resource file: " + script;
        // Printing the vector gives one string that InOrder can search across lines. The created
        // line comes first because the group is loaded from the new manager.
        EXPECT_TRUE(InOrder(::testing::PrintToString(fake.logLines), {created, c.groupLine}));

        fake.bools[HGE_HIDEMOUSE] = true;
        fake.mouseX = 30;
        fake.mouseY = 40;
        // The frame function copies the mouse position into the engine, and the render function
        // then draws the cursor there, so the quad's first corner has x = 30.
        CEngine::FrameFunc();
        CEngine::RenderFunc();
        // Has to be an ASSERT: a wrong count must end the test before quads[0] is read.
        ASSERT_EQ(fake.quads.size(), c.quads);
        if (c.quads)
        {
            EXPECT_EQ(fake.quads[0].v[0].x, 30);
        }

        engine.reset();
        // The resource manager goes after the audio manager and before the platform.
        EXPECT_TRUE(InOrder(::testing::PrintToString(fake.logLines),
                            {"AudioManager is destroyed", "----HINT: ResourceManager is destroyed.",
                             "----HINT: HGE is destroyed."}));
    }
}

// Each failing resource of the start-up group has its line in both logs, naming the file as the
// resource script spells it; the group goes on after a failure and is reported as not loaded.
TEST_F(EngineTest, EveryFailureOfTheInitGroupIsInBothLogs)
{
    const std::string script = folder + "main.res";
    // The sprite depends on the texture that fails before it, and the second texture stands after
    // both, so its line shows that loading went on.
    std::ofstream(script) << "Texture first\n{\n filename=data\\Pics\\First.png\n resgroup=1\n}\n"
                             "Sprite BtnOver\n{\n texture=first\n resgroup=1\n}\n"
                             "Texture second\n{\n filename=data\\Pics\\Second.png\n resgroup=1\n}\n";
    TestEngine& e = Make();
    e.resourceScript = script;
    bool noAudio = false;
    ASSERT_TRUE(e.Init(noAudio));
    const std::vector<std::string> lines{
        "Texture 'first': cannot load data\\Pics\\First.png",
        "Sprite 'BtnOver': texture 'first' (data\\Pics\\First.png) is not available",
        "Texture 'second': cannot load data\\Pics\\Second.png",
    };
    std::vector<std::string> appLog = lines;
    appLog.push_back("-WARNING: Init resource group is NOT loaded.");
    std::vector<std::string> rows;
    // The rows hold escaped text, so the expected lines pass through the log's own Escape; the
    // plain log gets them raw.
    for (const std::string& line : lines)
        rows.push_back(WarningRow(Corvane::CHtmlLog::Escape(line)));
    rows.push_back(WarningRow("Init resource group is NOT loaded."));
    EXPECT_TRUE(InOrder(HtmlLog(), rows)) << HtmlLog();
    // Joined by hand, since PrintToString would escape the backslashes of the paths and the texts
    // would no longer match. The newline behind each line makes a match end where the line ends.
    std::string joined;
    for (const std::string& line : fake.logLines)
        joined += line + "\n";
    std::vector<std::string> appLines;
    for (const std::string& line : appLog)
        appLines.push_back(line + "\n");
    EXPECT_TRUE(InOrder(joined, appLines)) << joined;
}

TEST_F(EngineTest, SoundVolumesComeFromTheIniFileAndLiveTracksAreReported)
{
    fake.Ini_SetString("SYSTEM", "SoundVolume", "2.5");
    fake.Ini_SetString("SYSTEM", "MusicVolume", "0.3");
    TestEngine& e = Make();
    bool noAudio = true;
    ASSERT_TRUE(e.Init(noAudio));
    ASSERT_FALSE(noAudio) << "the tests run on OpenAL Soft's null output";
    // 2.5 is above the upper limit and becomes 1.0; 0.3 is within range and stays.
    EXPECT_FLOAT_EQ(e.GetAudioManager()->GetSoundVolume(), 1.0f); // clamped
    EXPECT_FLOAT_EQ(e.GetAudioManager()->GetMusicVolume(), 0.3f);

    // A track that outlives the audio manager is counted at teardown.
    auto leaked = std::make_unique<OrvexFramework::CSoundTrack>("left over", testsupport::MakeFakeStream(),
                                                                nullptr, 44100);
    // Destroyed here and not left to TearDown: the local track would be gone by then and the count
    // would be 0.
    engine.reset();
    EXPECT_TRUE(
        InOrder(::testing::PrintToString(fake.logLines), {"----HINT: AudioManager is destroyed (1)."}));
    EXPECT_TRUE(InOrder(HtmlLog(), {InfoRow("AudioManager is destroyed: 1")}));
}

TEST_F(EngineTest, WithoutASoundOutputTheIniVolumesAreNotRead)
{
    // The environment is shared by the whole process, so changing the OpenAL settings would affect
    // other tests running in it.
    if (!testsupport::OpenAlSettingsAreThisTestsAlone())
        GTEST_SKIP() << "needs a process of its own (run it through CTest)";
    setenv("ALSOFT_DRIVERS", "none-here", 1); // as on a machine without a sound card
    fake.Ini_SetString("SYSTEM", "MusicVolume", "0.3");
    TestEngine& e = Make();
    bool noAudio = false;
    ASSERT_TRUE(e.Init(noAudio));
    // Back to the null output before the first expectation, so a failing check cannot leave the
    // setting behind.
    setenv("ALSOFT_DRIVERS", "null", 1);
    EXPECT_TRUE(noAudio);
    // The volume stays at 0.8 although the file says 0.3, which shows that the entry was not read.
    EXPECT_FLOAT_EQ(e.GetAudioManager()->GetMusicVolume(), 0.8f);
    EXPECT_TRUE(InOrder(::testing::PrintToString(fake.logLines),
                        {"----HINT: AudioManager is created.", "-WARNING: Audio device is NOT created."}));
    EXPECT_TRUE(InOrder(HtmlLog(),
                        {InfoRow("AudioManager is created."), WarningRow("Audio device is NOT created.")}));
}

namespace
{

// A platform whose start-up tells what graphics adapter it runs on, as the renderer does.
class AdapterHge : public testing_support::FakeHge
{
public:
    bool System_Initiate() override
    {
        // Published during initiation and not earlier, so the log's run block, written before, can
        // only show what was known until then.
        platform::os::SetGraphicsDescription(adapter);
        return true;
    }
    std::string adapter;
};

} // namespace

TEST_F(EngineTest, GraphicsAdapterKnownOnlyAfterStartUpIsLoggedThen)
{
    struct Case
    {
        const char* label;
        const char* before; // what the host told before the run block was written
        const char* adapter;
        bool row;
    };
    // A separate row appears only if start-up brought something new: a non-empty adapter text that
    // the run block does not show already.
    const Case cases[] = {
        {"told at start-up", "", "GPU <1>, GL Driver: Maker", true},
        {"nothing told", "", "", false},
        {"already in the run block", "Earlier GPU", "Earlier GPU", false},
    };
    // Asks for the video description at the moment the run block is written, instead of the
    // fixture's empty machine. SetUp puts the empty one back for the next test.
    Corvane::CHtmlLog::GetInstance().SetMachineSource(
        []
        {
            Corvane::CHtmlLog::SMachine m;
            m.video = Corvane::GetVideoDescription();
            return m;
        });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Each case needs a log of its own: the Video row of the first would make the later
        // searches for no such row fail.
        std::filesystem::remove(folder + "Log.html");
        AdapterHge adapterFake;
        adapterFake.adapter = c.adapter;
        hgeOverrideForTesting(&adapterFake);
        platform::os::SetGraphicsDescription(c.before);
        TestEngine& e = Make();
        bool noAudio = false;
        ASSERT_TRUE(e.Init(noAudio));
        const std::string log = HtmlLog();
        // The engine must go while adapterFake is still installed and alive; only then is the
        // description cleared and the fixture's fake put back.
        engine.reset();
        platform::os::SetGraphicsDescription("");
        hgeOverrideForTesting(&fake);
        const std::string row = InfoRow("Video: GPU &lt;1&gt;, GL Driver: Maker");
        if (c.row)
            EXPECT_TRUE(InOrder(log, {InfoRow("HGE is created."), row, InfoRow("AudioManager is created.")}));
        else
            EXPECT_EQ(log.find(InfoRow("Video: ", "")), std::string::npos);
        // The run block's entry ends directly in </FONT>, while a log row has a tab before it, so
        // this matches the run block alone. In the first case it looks for an empty entry, "Video:
        // </FONT>".
        EXPECT_NE(log.find(std::string("Video: ") + c.before + "</FONT>"),
                  std::string::npos); // the run block
    }
}
