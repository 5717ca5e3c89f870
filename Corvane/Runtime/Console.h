// The in-game command console drawn over the game: the last lines of output
// and an input line with a prompt. It reads the keyboard itself while it is
// shown, keeps a command history in "ConsoleHistory.txt" in the save-data
// folder, and hands every command to the scripts ("ProcessConsoleCommand");
// Tab completes the names scripts registered, or asks "GetAutocompletion".
// A script can also stop at a point and wait, in a nested frame loop, until
// the user answers "y".
#pragma once

#include "Corvane/Core/Entity.h"
#include "Corvane/Core/IScriptConsole.h"
#include "platform/hge/hge.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Corvane
{

class CConsole : public OrvexFramework::CEntity, public IScriptConsole
{
public:
    static constexpr size_t MAX_LINES = 25;
    static constexpr const char* HISTORY_FILE = "ConsoleHistory.txt";

    // The one console, made on first use: queued into the entity manager,
    // hidden and paused, published as the script global "Console", and the
    // scripts' "RegisterConsoleCommands" called.
    static CConsole* GetInstance();
    // The console when it exists; null otherwise.
    static CConsole* Existing();

    explicit CConsole(const std::string& name);
    // Writes the history file.
    ~CConsole() override;

    void Update(float dt) override;
    void Render() override;

    // The newest line first; the oldest goes beyond MAX_LINES.
    void AddLine(const std::string& text);
    // A command typed or run from a file; false when nothing was done.
    bool ProcessConsoleCommand(const std::string& command);
    void Autocomplete();
    void RegisterCommand(const std::string& name);
    void ClearHistory();
    // Runs every line of the file that is not empty and does not begin with ";".
    bool RunFile(const std::string& path);
    // Stops the calling script until the user enters "y".
    void BlockExecution();
    void SetHeight(unsigned height) { this->height = height; }
    float ElapsedTime() const { return 0.0f; }

    void ShowScriptError(const std::string& message) override;
    // On screen and reading the keyboard, whatever hid or paused it before.
    void ShowAndGo();

    // Handling of one key-down event; for tests as for the update.
    bool HandleSpecialKey(const hgeInputEvent& event);
    void HandleCharacter(const hgeInputEvent& event);

    bool IsBlocked() const { return blocked; }
    const std::string& GetInput() const { return input; }
    const std::string& GetTyped() const { return typed; }
    const std::vector<std::string>& GetHistory() const { return history; }
    uint32_t GetHistoryIndex() const { return historyIndex; }
    const std::list<std::string>& GetOutput() const { return output; }
    const std::vector<std::string>& GetCommands() const { return commands; }
    unsigned GetHeight() const { return height; }
    const std::string& GetHistoryPath() const { return historyPath; }

    void LoadHistory();
    void SaveHistory() const;

    static bool RegisterScriptClass();

private:
    static bool BlockedFrameFunc();
    float FontLineHeight() const;

    bool blocked = false;
    std::string input;
    std::string typed;
    std::vector<std::string> history;
    std::list<std::string> output;
    std::vector<std::string> commands;
    uint32_t historyIndex = 0;
    unsigned height = 100;
    std::string historyPath;
    hgeCallback savedFrameFunc = nullptr;
};

// AddLine on the console, made if needed.
void ConsolePrint(const std::string& text);
// Makes the console visible and sets it going (ShowAndGo).
void ConsoleShow();

} // namespace Corvane
