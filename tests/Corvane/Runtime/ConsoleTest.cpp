/*
 * Drives the in-game console through a fake platform: key events go into the fake's queue, an
 * Update takes them out, and the results are read back from the console's getters, from Lua
 * globals and from the history file in a temporary folder. The Lua functions in kScripts stand at
 * the other end of the console and record what reaches them. The script manager is a singleton
 * that outlives the engine, so the fixture clears those globals after a test. Destroying the
 * engine deletes the console and writes the history, so the tests of persistence reset the engine
 * and start it again on the same folder.
 */
#include "Corvane/Runtime/Console.h"

#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/ResourceManager.h"
#include "Corvane/Graphics/hgeFont.h"
#include "Corvane/Runtime/Engine.h"
#include "platform/os/Clipboard.h"
#include "tests/support/FakeHge.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using Corvane::CConsole;

namespace
{

// Binary mode keeps "\r" visible in what is compared. A file that can't be opened gives "", the
// same as an empty one.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Strips trailing spaces only, which is enough for the one use here: the expected history entry
// for "x " is "x".
std::string Trim(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// key is the key code and chr the character it types; the tests set them separately, so text can
// be sent with key 0 and a bare key with chr 0. The braces zero the remaining fields.
hgeInputEvent Key(int key, int chr = 0, int flags = 0)
{
    hgeInputEvent e{};
    e.type = INPUT_KEYDOWN;
    e.key = key;
    e.chr = chr;
    e.flags = flags;
    return e;
}

// ProcessConsoleCommand appends to FixtureCommands, so the global shows the order and the number
// of calls: two commands "a" and "b" leave "a;b;". The command 'quiet' returns an empty string to
// cover a command without output.
const char* const kScripts = R"(
function ProcessConsoleCommand(console, command)
    FixtureCommands = (FixtureCommands or '') .. command .. ';'
    if command == 'quiet' then return '' end
    return 'echo: ' .. command
end
function GetAutocompletion(console, typed, input) return typed .. '-from-lua' end
function RegisterConsoleCommands() Console:RegisterCommand('spawn') Console:RegisterCommand('speed') end
)";

class ConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fake and the resource cache go in before the engine starts on them, and the scripts
        // are loaded first so that RegisterConsoleCommands exists when the console comes to life.
        hgeOverrideForTesting(&fake);
        Corvane::CResourceManager::SetInstanceForTesting(&cache);
        Scripts().RunString(kScripts);
        StartEngine();
    }
    void TearDown() override
    {
        // The engine goes first, while the fake and the cache it was started with are still
        // installed.
        engine.reset();
        // The Lua state is shared with the next test. A leftover FixtureCommands would be appended
        // to, and a leftover function would still be called.
        Scripts().RunString(
            "ProcessConsoleCommand = nil GetAutocompletion = nil RegisterConsoleCommands = nil "
            "FixtureCommands = nil FixtureText = nil");
        Corvane::CResourceManager::SetInstanceForTesting(nullptr);
        hgeOverrideForTesting(nullptr);
    }
    static Corvane::CScriptManager& Scripts() { return Corvane::CScriptManager::GetInstance(); }
    void StartEngine()
    {
        engine = std::make_unique<OrvexFramework::CEngine>();
        // The file name is joined straight onto dataFolder, so the folder has to end in a slash.
        engine->dataFolder = folder.Path() + "/";
        bool noAudio = false;
        // ASSERT_TRUE returns from the function it stands in without a value, which is why
        // StartEngine is void.
        ASSERT_TRUE(engine->Init(noAudio));
    }
    // The console, shown and running.
    CConsole& Shown()
    {
        Corvane::ConsoleShow();
        return *CConsole::GetInstance();
    }
    // Types the text (a "\r" is Enter, "\b" backspace) and runs one update.
    void Type(const std::string& text)
    {
        for (char c : text)
        {
            // Other characters get key 0, so they act through chr alone.
            const int key = c == '\r' ? HGEK_ENTER : c == '\b' ? HGEK_BACKSPACE : 0;
            // Without the cast a byte above 127 would turn negative where char is signed.
            fake.events.push_back(Key(key, static_cast<unsigned char>(c)));
        }
        // One update has to drain the whole queue, including what follows an Enter.
        CConsole::GetInstance()->Update(0.016f);
    }
    void Press(int key, int flags = 0)
    {
        fake.events.push_back(Key(key, 0, flags));
        CConsole::GetInstance()->Update(0.016f);
    }
    // Gives "" for nil and for a value that isn't a string, so comparing with "" also checks that
    // a global was never set.
    std::string Global(const char* name)
    {
        luabind::object value = luabind::globals(Scripts().GetLuaState())[name];
        return luabind::type(value) == LUA_TSTRING ? luabind::object_cast<std::string>(value) : "";
    }

    // The order of these members matters: cache takes the address of fake, and destruction runs in
    // reverse, so the engine is gone before the folder it writes its history into, and fake goes
    // last.
    testing_support::FakeHge fake;
    Corvane::CResourceManager cache{&fake};
    testing_support::TempFolder folder;
    std::unique_ptr<OrvexFramework::CEngine> engine;
};

TEST_F(ConsoleTest, MadeHiddenAndPausedAndKnownToTheScripts)
{
    CConsole* console = CConsole::GetInstance();
    EXPECT_EQ(CConsole::GetInstance(), console);
    EXPECT_EQ(console->GetName(), "app_console");
    EXPECT_FALSE(console->IsVisible());
    EXPECT_TRUE(console->IsPaused());
    EXPECT_FLOAT_EQ(console->GetScrZ(), 10000.0f);
    EXPECT_FLOAT_EQ(console->GetLayer(), 100.0f);
    EXPECT_EQ(console->GetCommands(), (std::vector<std::string>{"spawn", "speed"}));
    EXPECT_EQ(console->GetHistoryPath(), folder.Path() + "/ConsoleHistory.txt");

    // Paused, it reads no keys.
    fake.events.push_back(Key(0, 'a'));
    // The event must still be in the queue afterwards; it is then cleared so that it isn't typed
    // once the console runs.
    console->Update(0.016f);
    EXPECT_EQ(console->GetInput(), "");
    EXPECT_EQ(fake.events.size(), 1u);
    fake.events.clear();

    Scripts().RunString("Console:Log('from a script') FixtureText = tostring(Console:IsVisible()) .. ' ' .. "
                        "tostring(Console:ElapsedTime())");
    EXPECT_EQ(console->GetOutput().front(), "from a script");
    // ElapsedTime still reads 0 although an Update of 0.016 went by while the console was paused.
    EXPECT_EQ(Global("FixtureText"), "false 0");

    // A script error shows it.
    Scripts().RunString("error('boom')");
    EXPECT_TRUE(console->IsVisible());
    EXPECT_FALSE(console->IsPaused());
    bool found = false;
    // Lua puts the position of the error before the message, so the lines are searched for a part
    // instead of being compared whole.
    for (const std::string& line : console->GetOutput())
        found = found || line.find("boom") != std::string::npos;
    EXPECT_TRUE(found);

    engine.reset(); // the manager deletes it
    EXPECT_EQ(CConsole::Existing(), nullptr);
    EXPECT_EQ(Scripts().GetConsole(), nullptr);
}

TEST_F(ConsoleTest, CommandsGoToTheScriptsAndIntoTheHistoryOnce)
{
    CConsole& console = Shown();
    // The spaces around the command are cut off before the scripts and the history get it, while
    // the one inside stays.
    Type("  say hi \r");
    EXPECT_EQ(Global("FixtureCommands"), "say hi;");
    EXPECT_EQ(console.GetOutput().front(), "echo: say hi");
    EXPECT_EQ(console.GetInput(), "");
    Type("say hi\r");
    Type("quiet\r");
    Type("\r"); // empty: nothing
    EXPECT_EQ(Global("FixtureCommands"), "say hi;say hi;quiet;");
    // The repeated "say hi" ran twice but is held once.
    EXPECT_EQ(console.GetHistory(), (std::vector<std::string>{"say hi", "quiet"}));
    EXPECT_EQ(console.GetOutput().front(), "echo: say hi"); // an empty result prints nothing

    // With two entries the index rests at 2, one past the newest. Up moves it to 1 ("quiet") and 0
    // ("say hi") and stops there; Down goes back through 1 to 2, where the input line is empty.
    Press(HGEK_UP);
    EXPECT_EQ(console.GetInput(), "quiet");
    Press(HGEK_UP);
    EXPECT_EQ(console.GetInput(), "say hi");
    Press(HGEK_UP); // index 0 stays
    EXPECT_EQ(console.GetInput(), "say hi");
    EXPECT_EQ(console.GetHistoryIndex(), 0u);
    Press(HGEK_DOWN);
    EXPECT_EQ(console.GetInput(), "quiet");
    Press(HGEK_DOWN); // past the newest
    EXPECT_EQ(console.GetInput(), "");
    EXPECT_EQ(console.GetHistoryIndex(), 2u);
    Press(HGEK_DOWN);
    EXPECT_EQ(console.GetHistoryIndex(), 2u);
}

TEST_F(ConsoleTest, CharactersThatEnterTheInputLine)
{
    struct Case
    {
        const char* label;
        std::vector<hgeInputEvent> events;
        const char* input;
    };
    // The cases mark out the accepted range: a space (32) and '}' (125) go in, while 31 and '~'
    // (126) are dropped. The grave key is refused by its key code, since its character, 96, lies
    // inside the range.
    const Case cases[] = {
        {"printable", {Key(HGEK_A, 'a'), Key(0, ' '), Key(0, '}')}, "a }"},
        {"tilde and above", {Key(0, 'a'), Key(0, '~'), Key(0, 127), Key(0, 0xE9)}, "a"},
        {"control characters", {Key(0, 'a'), Key(0, 31), Key(0, 7)}, "a"},
        {"backspace", {Key(0, 'a'), Key(0, 'b'), Key(HGEK_BACKSPACE, 8)}, "a"},
        {"backspace on nothing", {Key(HGEK_BACKSPACE, 8)}, ""},
        {"grave key is taken", {Key(HGEK_GRAVE, '`'), Key(0, 'x')}, "x"},
        {"V without Ctrl types", {Key(HGEK_V, 'v')}, "v"},
        {"key-up events are dropped", {hgeInputEvent{INPUT_KEYUP, 0, 0, 'q', 0, 0, 0}}, ""},
    };
    CConsole& console = Shown();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        fake.events = c.events;
        console.Update(0.016f);
        EXPECT_EQ(console.GetInput(), c.input);
        EXPECT_EQ(console.GetTyped(), c.input);
        EXPECT_TRUE(fake.events.empty());
        // Empties the line for the next case. The longest input is three characters, and a
        // backspace on an empty line does nothing.
        Type("\b\b\b\b");
    }
}

// Both names start with "sp", so repeated Tabs step through them in the order of registration and
// wrap round at the third. A completed name gets a space after it. GetTyped stays "sp" during
// this; if the completion replaced it, the next Tab would look for "spawn " and the cycle would
// stop.
TEST_F(ConsoleTest, TabCyclesThroughRegisteredNamesThenAsksTheScripts)
{
    CConsole& console = Shown();
    console.RegisterCommand("spawn"); // already there
    EXPECT_EQ(console.GetCommands().size(), 2u);
    Press(HGEK_TAB); // empty input: nothing
    EXPECT_EQ(console.GetInput(), "");
    Type("sp");
    const char* const expected[] = {"spawn ", "speed ", "spawn "};
    for (const char* e : expected)
    {
        Press(HGEK_TAB);
        EXPECT_EQ(console.GetInput(), e);
        EXPECT_EQ(console.GetTyped(), "sp");
    }
    // Six backspaces, one for each character of "spawn " with its space.
    Type("\b\b\b\b\b\b");
    Type("xy");
    // No registered name starts with "xy", so GetAutocompletion is asked and its result becomes
    // the input.
    Press(HGEK_TAB);
    EXPECT_EQ(console.GetInput(), "xy-from-lua");

    Scripts().RunString("GetAutocompletion = nil");
    // Erases the eleven characters of "xy-from-lua". With GetAutocompletion gone, Tab then has to
    // leave "zz" as it is.
    Type("\b\b\b\b\b\b\b\b\b\b\bzz");
    Press(HGEK_TAB);
    EXPECT_EQ(console.GetInput(), "zz");
}

TEST_F(ConsoleTest, CtrlUpAndDownResizeTheOutputArea)
{
    CConsole& console = Shown();
    hgeFont* font = Corvane::CResourceManager::GetInstance().GetFont("SystemFont").GetValue();
    ASSERT_NE(font, nullptr);
    // One key press changes the height by one line of text, cut down to whole pixels in the same
    // way as here.
    const unsigned line = unsigned(font->GetHeight() * font->GetScale());
    ASSERT_GT(line, 0u);
    Press(HGEK_DOWN, HGEINP_CTRL);
    EXPECT_EQ(console.GetHeight(), 100u + line);
    Press(HGEK_UP, HGEINP_CTRL);
    EXPECT_EQ(console.GetHeight(), 100u);
    // Less than one line is left, so the unsigned height has to stop at 0; a plain subtraction
    // would wrap round to a huge value.
    console.SetHeight(line - 1);
    Press(HGEK_UP, HGEINP_CTRL);
    EXPECT_EQ(console.GetHeight(), 0u);
    EXPECT_TRUE(console.GetHistory().empty());
}

TEST_F(ConsoleTest, OutputKeepsTheNewest25Lines)
{
    CConsole& console = *CConsole::GetInstance();
    // New lines go in at the front and the oldest fall off the back: of 30 lines, 1 to 5 are gone
    // and 6 is the last one kept. The console is hidden here, which doesn't stop it from
    // collecting.
    for (int i = 1; i <= 30; ++i)
        console.AddLine("line " + std::to_string(i));
    ASSERT_EQ(console.GetOutput().size(), 25u);
    EXPECT_EQ(console.GetOutput().front(), "line 30");
    EXPECT_EQ(console.GetOutput().back(), "line 6");
}

TEST_F(ConsoleTest, RunFileSkipsCommentsAndEmptyLines)
{
    CConsole& console = *CConsole::GetInstance();
    // The "\r" before the line break has to go as well, or the script would record "help\r;".
    const std::string file = folder.Write("commands.txt", "; a comment\n\nhelp\r\n");
    EXPECT_TRUE(console.RunFile(file));
    EXPECT_EQ(Global("FixtureCommands"), "help;");
    EXPECT_FALSE(console.RunFile(folder.Path() + "/missing.txt"));
    // The text is the system's message for the failed open, printed as a console line with its own
    // line break.
    EXPECT_EQ(console.GetOutput().front(), "Error: No such file or directory\n");
}

TEST_F(ConsoleTest, HistoryFileSurvivesTheRun)
{
    {
        Shown();
        Type("first\r");
        Type("second\r");
        Press(HGEK_UP);
    }
    // Destroying the engine writes the file: first the history index, then the entries from oldest
    // to newest. One Up moved the index from 2 to 1, hence the leading "1".
    engine.reset();
    EXPECT_EQ(Slurp(folder.Path() + "/ConsoleHistory.txt"), "1\nfirst\nsecond\n");

    StartEngine();
    CConsole& console = *CConsole::GetInstance();
    EXPECT_EQ(console.GetHistory(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(console.GetHistoryIndex(), 1u);
    Scripts().RunString("Console:ClearHistory()");
    EXPECT_TRUE(console.GetHistory().empty());
    EXPECT_EQ(console.GetHistoryIndex(), 0u);
    engine.reset();
    EXPECT_EQ(Slurp(folder.Path() + "/ConsoleHistory.txt"), "0\n");

    // A damaged index points past the newest entry; a last line without a
    // line break is read too.
    folder.Write("ConsoleHistory.txt", "99\nonly\nlast");
    StartEngine();
    CConsole& again = Shown();
    EXPECT_EQ(again.GetHistory(), (std::vector<std::string>{"only", "last"}));
    // 99 is cut to 2, the number of entries, so the first Up lands on "last".
    EXPECT_EQ(again.GetHistoryIndex(), 2u);
    Press(HGEK_UP);
    EXPECT_EQ(again.GetInput(), "last");
}

// A history file written on Windows reads as the same entries.
TEST_F(ConsoleTest, HistoryWithWindowsLineEndsReadsTheSame)
{
    // The engine has to be gone before the file is prepared, because its shutdown writes the
    // history and would replace these lines.
    engine.reset();
    folder.Write("ConsoleHistory.txt", "1\r\nfirst\r\nsecond\r\n");
    StartEngine();
    CConsole& console = *CConsole::GetInstance();
    EXPECT_EQ(console.GetHistory(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(console.GetHistoryIndex(), 1u);
}

// Ctrl+V adds the clipboard's text up to its first line break, so one entry
// of the history is one command when the file is read back.
TEST_F(ConsoleTest, APasteEndsAtItsFirstLineBreak)
{
    // The clipboard needs the platform's window system running.
    hgeOverrideForTesting(nullptr);
    // With the override lifted, hgeCreate gives the real platform instead of the fake; the console
    // goes on reading its keys from the fake.
    HGE* desktop = hgeCreate(HGE_VERSION);
    desktop->System_SetState(HGE_SCREENWIDTH, 64);
    desktop->System_SetState(HGE_SCREENHEIGHT, 48);
    desktop->System_SetState(HGE_WINDOWED, true);
    const bool started = desktop->System_Initiate();
    // Goes back in before the assertion, which would leave the test at once.
    hgeOverrideForTesting(&fake);
    ASSERT_TRUE(started) << desktop->System_GetErrorMessage();

    struct Case
    {
        const char* clipboard;
        const char* added;
    };
    // "\n", "\r\n" and a lone "\r" each end the paste, and a break at the very start adds nothing.
    const Case cases[] = {
        {"print(1)\nprint(2)", "print(1)"},
        {"help\r\nquit", "help"},
        {"speed 2\rspawn", "speed 2"},
        {"plain", "plain"},
        {"\nlater", ""},
    };
    CConsole& console = Shown();
    std::vector<std::string> expected;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.clipboard);
        ASSERT_TRUE(platform::os::SetClipboardText(c.clipboard));
        // The prefix keeps the command non-empty even when the paste adds nothing; an empty line
        // wouldn't reach the history.
        Type("x ");
        Press(HGEK_V, HGEINP_CTRL);
        EXPECT_EQ(console.GetInput(), std::string("x ") + c.added);
        Type("\r");
        expected.push_back(Trim(std::string("x ") + c.added));
    }
    EXPECT_EQ(console.GetHistory(), expected);
    // Reading the entries back gives the same list only if none of them holds a line break, since
    // the file keeps one entry per line.
    engine.reset();
    StartEngine();
    EXPECT_EQ(CConsole::GetInstance()->GetHistory(), expected);

    desktop->System_Shutdown();
    desktop->Release();
}

TEST_F(ConsoleTest, BlockedScriptWaitsForYes)
{
    const hgeCallback gameFrame = fake.funcs[HGE_FRAMEFUNC];
    CConsole* console = CConsole::GetInstance();
    // The nested loop reads these: "n" is ignored, "y" lets the script go on.
    for (char c : std::string("n\ry\r"))
        fake.events.push_back(Key(c == '\r' ? HGEK_ENTER : 0, c));
    Scripts().RunString("FixtureText = 'before'\nConsole:BlockExecution()\nFixtureText = 'after'");
    EXPECT_EQ(Global("FixtureText"), "after");
    EXPECT_FALSE(console->IsBlocked());
    EXPECT_TRUE(console->IsVisible());
    // The wait runs with a frame function of its own, so the game's has to be back afterwards.
    EXPECT_EQ(fake.funcs[HGE_FRAMEFUNC], gameFrame);
    // The answers typed during the wait are neither commands nor history entries.
    EXPECT_TRUE(console->GetHistory().empty());
    EXPECT_EQ(Global("FixtureCommands"), "");
    const std::string& notice = console->GetOutput().front();
    // rfind with position 0 tests for a prefix: 0 means the notice starts with this text.
    EXPECT_EQ(notice.rfind("Script execution blocked at ", 0), 0u) << notice;
    // BlockExecution stands on the second line of the script, hence "line: 2".
    EXPECT_NE(notice.find(" line: 2. Continue?"), std::string::npos) << notice;
}

// The game asked to close (the window's close button, a signal) while a
// script waits in BlockExecution: the wait ends at the next frame, without an
// answer, so the game can end; a script that asks again is not held either.
TEST_F(ConsoleTest, ABlockedScriptIsLetGoWhenTheGameCloses)
{
    const hgeCallback gameFrame = fake.funcs[HGE_FRAMEFUNC];
    CConsole* console = CConsole::GetInstance();
    // The callback is a plain function pointer, so the lambda can't capture; it reaches the test
    // through these statics. They are assigned below rather than initialised, because an
    // initialiser would run only once even if the test is repeated in one process.
    static OrvexFramework::CEngine* closing;
    static testing_support::FakeHge* platform;
    static int frames;
    closing = engine.get();
    platform = &fake;
    frames = 0;
    // The close request comes during the first frame of the wait. (Should the
    // wait not end, an answer typed every fifty frames ends it.)
    fake.funcs[HGE_RENDERFUNC] = []
    {
        if (++frames == 1)
            closing->quit = true;
        if (frames % 50 == 0)
            for (char c : std::string("y\r"))
                platform->events.push_back(Key(c == '\r' ? HGEK_ENTER : 0, c));
        return false;
    };
    // The second call comes when quit is already set, so it covers asking again during the close.
    Scripts().RunString("FixtureText = 'before'\nConsole:BlockExecution()\nConsole:BlockExecution()\n"
                        "FixtureText = 'after'");
    EXPECT_EQ(Global("FixtureText"), "after");
    // Well under the fifty frames after which the typed answer would end the wait, so passing
    // means that the close request ended it.
    EXPECT_LT(frames, 5) << "the script waited for an answer the closing game never gets";
    EXPECT_FALSE(console->IsBlocked());
    EXPECT_EQ(fake.funcs[HGE_FRAMEFUNC], gameFrame);
    fake.funcs[HGE_RENDERFUNC] = nullptr;
    engine->quit = false;
}

TEST_F(ConsoleTest, RenderDrawsTheLinesAndPutsTheFontBack)
{
    CConsole& console = Shown();
    console.AddLine("hello");
    hgeFont* font = Corvane::CResourceManager::GetInstance().GetFont("SystemFont").GetValue();
    ASSERT_NE(font, nullptr);
    // The font comes from the shared cache, so other drawing would see a changed scale or colour.
    // The values differ from the plain 1.0 and white, so that a Render which merely resets the
    // font fails too.
    font->SetScale(1.5f);
    font->SetColor(0xFF123456);
    fake.quads.clear();
    console.Render();
    EXPECT_GT(fake.quads.size(), 5u); // the fill, "hello" and "> _"
    EXPECT_FLOAT_EQ(font->GetScale(), 1.5f);
    EXPECT_EQ(font->GetColor(), 0xFF123456u);
    font->SetScale(1.0f);
    font->SetColor(0xFFFFFFFF);
}

} // namespace
