// A console for tests that writes down the script errors it is shown; it is
// the script manager's console while it lives.
#pragma once

#include "Corvane/Core/IScriptConsole.h"
#include "Corvane/Core/ScriptManager.h"

#include <string>
#include <vector>

namespace testing_support
{

class RecordingConsole : public Corvane::IScriptConsole
{
public:
    RecordingConsole() { Corvane::CScriptManager::GetInstance().SetConsole(this); }
    ~RecordingConsole() override { Corvane::CScriptManager::GetInstance().SetConsole(nullptr); }
    RecordingConsole(const RecordingConsole&) = delete;
    RecordingConsole& operator=(const RecordingConsole&) = delete;

    void ShowScriptError(const std::string& message) override { lines.push_back(message); }
    // The one line shown since the last Clear, or what went wrong.
    std::string Only() const
    {
        return lines.size() == 1 ? lines[0] : std::to_string(lines.size()) + " lines shown";
    }
    void Clear() { lines.clear(); }

    std::vector<std::string> lines;
};

} // namespace testing_support
