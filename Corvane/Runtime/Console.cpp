/*
 * Turns key events into an edited input line, and a finished line into a call of the script
 * function "ProcessConsoleCommand", whose answer goes into the output list. Update drains the
 * event queue through HandleSpecialKey first and HandleCharacter second, and Render draws what
 * they left in input, output and height. The constructor reads the history and the destructor
 * writes it; historyIndex marks the place the arrow keys have reached. BlockExecution swaps the
 * game's frame function for BlockedFrameFunc and runs a nested loop; the two share blocked and
 * savedFrameFunc, and whichever ends the wait puts the old function back.
 */
#include "Corvane/Runtime/Console.h"

#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Core/ScriptUtilities.h"
#include "Corvane/Graphics/RenderHelpers.h"
#include "Corvane/Graphics/ResourceManager.h"
#include "Corvane/Graphics/hgeFont.h"
#include "Corvane/Runtime/Engine.h"
#include "platform/os/Clipboard.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <locale>
#include <sstream>

extern "C"
{
#include <lauxlib.h>
}

namespace Corvane
{
namespace
{

// Set by GetInstance and cleared by the destructor; a console constructed directly is not recorded
// here.
CConsole* instance = nullptr;

constexpr int KEY_TAB = 9;
constexpr int KEY_UP = 38;
constexpr int KEY_DOWN = 40;
constexpr int KEY_V = 86;
constexpr int KEY_GRAVE = 192;

// Narrows a half-open range from both ends: "  y " gives begin 2 and end 3, so "y". Text of blanks
// alone ends with begin equal to end and yields an empty string.
std::string Trimmed(const std::string& text)
{
    const std::locale locale;
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(text[begin], locale))
        ++begin;
    while (end > begin && std::isspace(text[end - 1], locale))
        --end;
    return text.substr(begin, end - begin);
}

// std::getline removes only the "\n", so a line written with CR LF still carries its "\r".
void DropCarriageReturn(std::string& line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
}

HGE* Platform()
{
    OrvexFramework::CEngine* engine = OrvexFramework::GetEngine();
    return engine ? engine->GetHge() : nullptr;
}

// IsVisible is inherited, so the script binding gets this free function, whose first argument is
// the console itself.
bool ConsoleIsVisible(const CConsole& console)
{
    return console.IsVisible();
}

// The game is closing (its window closed, a signal): no script waits for an
// answer then, or the game could not end.
bool GameIsClosing()
{
    const OrvexFramework::CEngine* engine = OrvexFramework::GetEngine();
    return engine && engine->quit;
}

} // namespace

CConsole* CConsole::Existing()
{
    return instance;
}

CConsole* CConsole::GetInstance()
{
    if (instance)
        return instance;
    auto* console = new CConsole("app_console");
    // Recorded before any script runs: a script that prints through ConsolePrint during the calls
    // below finds this console instead of making a second one.
    instance = console;
    OrvexFramework::CEngine* engine = OrvexFramework::GetEngine();
    OrvexFramework::CEntityManager* manager = engine && engine->GetEntityManager()
                                                  ? engine->GetEntityManager()
                                                  : OrvexFramework::CEntityManager::GetCurrent();
    if (manager)
        manager->AddEntity(console);
    console->SetScrZ(10000.0f);
    console->SetLayer(100.0f);
    console->Stop();
    console->SetVisible(false);
    CScriptManager& scripts = CScriptManager::GetInstance();
    scripts.SetConsole(console);
    scripts.SetGlobal("Console", console);
    // Comes last because the script function needs the global "Console" to register its commands
    // on.
    scripts.CallFunction("RegisterConsoleCommands");
    return console;
}

CConsole::CConsole(const std::string& name)
{
    SetName(name);
    OrvexFramework::CEngine* engine = OrvexFramework::GetEngine();
    // Without an engine the path is the bare file name. It must be set before LoadHistory, which
    // reads from it.
    historyPath = (engine ? engine->GetDataFolder() : std::string()) + HISTORY_FILE;
    LoadHistory();
}

CConsole::~CConsole()
{
    SaveHistory();
    CScriptManager& scripts = CScriptManager::GetInstance();
    // Another console may have been handed to the script manager, so only this one's own
    // registration is withdrawn.
    if (scripts.GetConsole() == this)
        scripts.SetConsole(nullptr);
    if (instance == this)
        instance = nullptr;
}

void CConsole::ShowAndGo()
{
    // Whatever took it off the screen: Hide (as at the start), SetVisible or Stop.
    Show();
    SetVisible(true);
    Go();
}

void CConsole::ShowScriptError(const std::string& message)
{
    // One output line per line of the message (a traceback has several).
    std::istringstream lines(message);
    std::string line;
    while (std::getline(lines, line))
    {
        DropCarriageReturn(line);
        AddLine(line);
    }
    ShowAndGo();
}

void CConsole::AddLine(const std::string& text)
{
    output.push_front(text);
    while (output.size() > MAX_LINES)
        output.pop_back();
}

void CConsole::RegisterCommand(const std::string& name)
{
    // Registration order is the order Tab steps through. A name held twice would stop that
    // stepping, because Autocomplete always finds the first copy and moves on to the second.
    if (std::find(commands.begin(), commands.end(), name) == commands.end())
        commands.push_back(name);
}

void CConsole::ClearHistory()
{
    history.clear();
    historyIndex = 0;
}

bool CConsole::ProcessConsoleCommand(const std::string& command)
{
    // While a script waits, input is an answer and not a command: it reaches neither the history
    // nor the scripts, and anything but "y" leaves the wait in place.
    if (blocked)
    {
        if (command != "y")
            return false;
        blocked = false;
        return true;
    }
    if (command.empty())
        return false;
    // Repeating the newest command adds no second entry; the same command further back does not
    // count.
    if (history.empty() || history.back() != command)
        history.push_back(command);
    // One past the newest entry, so the next Up recalls the command just entered.
    historyIndex = uint32_t(history.size());
    const std::string result =
        CScriptManager::GetInstance().CallFunction<std::string>("ProcessConsoleCommand", this, command);
    if (!result.empty())
        AddLine(result);
    return true;
}

// Matches are sought by typed, which keeps what the user entered while input is replaced, so
// repeated Tabs step through the same list. With "god" and "goto" registered and "go" typed, Tab
// gives "god ", then "goto ", then "god " again. The script function is asked only when no
// registered name matches.
void CConsole::Autocomplete()
{
    if (input.empty())
        return;
    std::vector<std::string> matches;
    for (const std::string& name : commands)
        if (name.compare(0, typed.size(), typed) == 0)
            matches.push_back(name);
    if (!matches.empty())
    {
        const std::vector<std::string> words = ExplodeString(input, " ");
        // A completed input ends in a space, so its first word is what can equal a registered
        // name.
        const std::string first = words.empty() ? std::string() : words.front();
        const auto found = std::find(matches.begin(), matches.end(), first);
        if (found != matches.end() && found + 1 != matches.end())
            input = *(found + 1);
        else
            input = matches.front();
        input += ' ';
        return;
    }
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    lua_getglobal(L, "GetAutocompletion");
    const bool isFunction = lua_isfunction(L, -1);
    // lua_getglobal pushes a value even when the global is nil; the pop keeps the Lua stack level.
    lua_pop(L, 1);
    if (isFunction)
        input =
            CScriptManager::GetInstance().CallFunction<std::string>("GetAutocompletion", this, typed, input);
}

float CConsole::FontLineHeight() const
{
    CFontHandle handle = CResourceManager::GetInstance().GetFont(CResourceManager::SYSTEM_FONT);
    hgeFont* font = handle.GetValue();
    // Zero without a font, in which case Ctrl with an arrow key leaves the height as it is.
    return font ? font->GetHeight() * font->GetScale() : 0.0f;
}

// True means the key is used up and Update does not pass it to HandleCharacter.
bool CConsole::HandleSpecialKey(const hgeInputEvent& event)
{
    const bool ctrl = (event.flags & HGEINP_CTRL) != 0;
    switch (event.key)
    {
    case KEY_TAB:
        Autocomplete();
        return true;
    case KEY_UP:
        if (ctrl)
        {
            // Never below nothing: the output area just closes.
            const unsigned step = unsigned(FontLineHeight());
            // The height is unsigned, so 10 less a step of 16 would wrap to a huge value without
            // this test.
            height = height > step ? height - step : 0;
        }
        else if (historyIndex > 0)
        {
            --historyIndex;
            input = history[historyIndex];
        }
        return true;
    case KEY_DOWN:
        if (ctrl)
        {
            height += unsigned(FontLineHeight());
        }
        else
        {
            // With three entries, Down goes from index 1 to 2 and shows the newest; the next press
            // reaches 3, past the end, where the index is held and the input emptied.
            ++historyIndex;
            if (historyIndex < history.size())
            {
                input = history[historyIndex];
            }
            else
            {
                historyIndex = uint32_t(history.size());
                input.clear();
            }
        }
        return true;
    case KEY_V:
        // A plain V is an ordinary letter and goes on to HandleCharacter.
        if (!ctrl)
            return false;
        {
            // One line: what follows a line break would come back from the
            // history file as a command of its own.
            const std::string pasted = platform::os::GetClipboardText();
            // Without a line break find_first_of returns npos and the whole text is taken.
            input += pasted.substr(0, pasted.find_first_of("\r\n"));
            return true;
        }
    // Used up here because its character, 96, lies in the range HandleCharacter would add to the
    // input.
    case KEY_GRAVE:
        return true;
    default:
        return false;
    }
}

void CConsole::HandleCharacter(const hgeInputEvent& event)
{
    const int c = event.chr;
    if (c == 8)
    {
        // A whole character, also one of several bytes from the clipboard.
        while (!input.empty() && (static_cast<unsigned char>(input.back()) & 0xC0) == 0x80)
            input.pop_back();
        if (!input.empty())
            input.pop_back();
        // Editing by hand moves the prefix for Tab along with the input; Autocomplete itself
        // leaves typed alone.
        typed = input;
    }
    else if (c == 13)
    {
        // The input is cleared whatever the result, so a refused answer to a blocked script starts
        // again from an empty line.
        ProcessConsoleCommand(Trimmed(input));
        input.clear();
        typed.clear();
    }
    else if (c >= 32 && c <= 125)
    {
        input += char(c);
        typed = input;
    }
}

void CConsole::Update(float)
{
    // Returning before the loop leaves the event queue untouched, so a hidden or stopped console
    // takes no keys.
    if (!IsVisible() || !IsActive())
        return;
    // A dead ancestor at any level silences the console too.
    for (OrvexFramework::CEntity* p = GetParent(); p; p = p->GetParent())
        if (!p->IsAlive())
            return;
    HGE* hge = Platform();
    if (!hge)
        return;
    hgeInputEvent event{};
    while (hge->Input_GetEvent(&event))
    {
        if (event.type != INPUT_KEYDOWN)
            continue;
        if (!HandleSpecialKey(event))
            HandleCharacter(event);
    }
}

void CConsole::Render()
{
    CFontHandle handle = CResourceManager::GetInstance().GetFont(CResourceManager::SYSTEM_FONT);
    hgeFont* font = handle.GetValue();
    if (!font)
        return;
    const float lineHeight = font->GetHeight() * font->GetScale();
    RenderFilledRect(SRect(0.0f, 0.0f, 1024.0f, lineHeight + float(height)));
    // The font is shared through the resource manager, so its scale and colour are put back after
    // drawing.
    const float savedScale = font->GetScale();
    const DWORD savedColor = font->GetColor();
    const float x = GetScrX() + 10.0f;
    const float y = GetScrY() + float(height);
    font->SetColor(0xFF00CC00);
    font->SetScale(0.7f);
    int n = 1;
    // The newest line comes first and sits just above the input line: with a line height of 20 and
    // y at 100, lines are drawn at 86, 72, 58 and so on upward.
    for (const std::string& line : output)
        font->Render(x, y - lineHeight * 0.7f * float(n++), HGETEXT_LEFT, line.c_str());
    font->SetColor(0xFFFFFFFF);
    font->SetScale(0.9f);
    font->Render(x, y, HGETEXT_LEFT, ("> " + input + "_").c_str());
    font->SetScale(savedScale);
    font->SetColor(savedColor);
}

// Lines go through the same path as typed commands, so they also enter the history, but they are
// not trimmed: a ";" after a leading blank does not mark a comment.
bool CConsole::RunFile(const std::string& path)
{
    std::ifstream in(platform::os::ResolvePath(path));
    if (!in)
    {
        // A stream need not set errno; ENOENT then stands in, so the message does not report
        // success.
        AddLine(std::string("Error") + ": " + std::strerror(errno ? errno : ENOENT) + "\n");
        return false;
    }
    std::string line;
    while (std::getline(in, line))
    {
        DropCarriageReturn(line);
        if (!line.empty() && line[0] != ';')
            ProcessConsoleCommand(line);
    }
    return true;
}

void CConsole::BlockExecution()
{
    if (GameIsClosing())
        return;
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    lua_Debug ar{};
    std::string source = "?";
    int line = -1;
    // Level 0 is this bound function itself and level 1 its caller, the script line to report. If
    // Lua cannot tell, "?" and -1 remain.
    if (lua_getstack(L, 1, &ar) && lua_getinfo(L, "Sl", &ar))
    {
        source = ar.source ? ar.source : "?";
        line = ar.currentline;
    }
    AddLine("Script execution blocked at " + source + " line: " + std::to_string(line) + ". Continue?");
    blocked = true;
    ShowAndGo();
    HGE* hge = Platform();
    // A saved function means a nested loop is already running; a second one would save
    // BlockedFrameFunc as the game's own.
    if (!hge || savedFrameFunc)
        return;
    savedFrameFunc = hge->System_GetState(HGE_FRAMEFUNC);
    hge->System_SetState(HGE_FRAMEFUNC, &CConsole::BlockedFrameFunc);
    {
        // The script that asked waits for the player, not for itself.
        CScriptManager::CWaitOutsideScripts waiting;
        // Returns once the frame function returns true or the platform ends the loop; only then
        // does the script call go on.
        hge->System_Start();
    }
    // The nested loop may also end without the answer (the window closed):
    // the game's own frame function comes back either way.
    if (savedFrameFunc)
    {
        hge->System_SetState(HGE_FRAMEFUNC, savedFrameFunc);
        savedFrameFunc = nullptr;
        blocked = false;
    }
}

// Updates the console alone, so entities and the rest of the game stand still during the wait.
// Returning true ends the nested loop.
bool CConsole::BlockedFrameFunc()
{
    CConsole* console = instance;
    HGE* hge = Platform();
    if (!console || !hge)
        return true;
    console->Update(hge->Timer_GetDelta());
    if (console->blocked && !GameIsClosing())
        return false;
    console->blocked = false;
    // Clearing the saved pointer after this tells BlockExecution that the restoring is already
    // done.
    hge->System_SetState(HGE_FRAMEFUNC, console->savedFrameFunc);
    console->savedFrameFunc = nullptr;
    return true;
}

void CConsole::LoadHistory()
{
    std::ifstream in(platform::os::ResolvePath(historyPath), std::ios::binary);
    if (!in)
        return;
    // The first line is the index; lines may end in CR LF.
    std::string line;
    if (!std::getline(in, line))
        return;
    DropCarriageReturn(line);
    uint64_t index = 0;
    // A first line that does not start with a number stops the load before the history in memory
    // is touched.
    if (!(std::istringstream(line) >> index))
        return;
    history.clear();
    while (std::getline(in, line))
    {
        DropCarriageReturn(line);
        history.push_back(line);
    }
    // An index beyond the entries (a damaged file) points past the newest.
    historyIndex = uint32_t(std::min<uint64_t>(index, history.size()));
}

// Writes the layout LoadHistory expects: the index, then one entry per line, oldest first.
void CConsole::SaveHistory() const
{
    std::string text = std::to_string(historyIndex) + "\n";
    for (const std::string& entry : history)
        text += entry + "\n";
    (void)platform::os::WriteFileAtomic(platform::os::ResolvePath(historyPath), text);
}

bool CConsole::RegisterScriptClass()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    luabind::module(L)[luabind::class_<CConsole>("Console")
                           .def("Log", &CConsole::AddLine)
                           .def("BlockExecution", &CConsole::BlockExecution)
                           .def("RegisterCommand", &CConsole::RegisterCommand)
                           .def("RunFile", &CConsole::RunFile)
                           .def("ClearHistory", &CConsole::ClearHistory)
                           .def("IsVisible", &ConsoleIsVisible)
                           .def("SetHeight", &CConsole::SetHeight)
                           .def("ElapsedTime", &CConsole::ElapsedTime)];
    return true;
}

void ConsolePrint(const std::string& text)
{
    CConsole::GetInstance()->AddLine(text);
}

void ConsoleShow()
{
    CConsole::GetInstance()->ShowAndGo();
}

} // namespace Corvane
