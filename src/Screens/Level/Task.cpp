/*
 * Checks a task's text keys when the task is made, moves found names from the remaining set to the
 * flying one, and offers the class to Lua.
 */
#include "src/Screens/Level/Task.h"

#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Resources/Localization.h"
#include "Corvane/Runtime/Console.h"

#include <luabind/luabind.hpp>

namespace
{

// An empty key passes silently. HasString is asked first so that an unknown key and a known key
// with an empty text get different messages.
void CheckKey(const std::string& key)
{
    if (key.empty())
        return;
    Corvane::CLocalization& texts = Corvane::CLocalization::GetInstance();
    if (!texts.HasString(key))
    {
        Corvane::ConsolePrint("ERROR: String \"" + key + "\" was not found in localization");
        Corvane::ConsoleShow();
    }
    else if (texts.GetString(key).empty())
    {
        Corvane::ConsolePrint("WARNING: String \"" + key + "\" has empty localization");
        Corvane::ConsoleShow();
    }
}

} // namespace

CTask::CTask(const std::string& singularKey) : singularKey(singularKey)
{
    CheckKey(singularKey);
}

CTask::CTask(const std::string& singularKey, const std::string& pluralKey, bool flag)
    : singularKey(singularKey), pluralKey(pluralKey), flag(flag)
{
    CheckKey(singularKey);
    CheckKey(pluralKey);
}

void CTask::OnObjectFound(const std::string& name)
{
    // Both sets ignore repeats, and the name enters inFlight even if it was not in remaining. With
    // "cup" and "key" to find, finding "cup" leaves one remaining and one in flight until
    // OnObjectArrived.
    remaining.erase(name);
    inFlight.insert(name);
}

bool RegisterTaskScript()
{
    using namespace luabind;
    // OnObjectArrived is not bound: scripts can start a flight, but its end is told from C++.
    module(Corvane::CScriptManager::GetInstance()
               .GetLuaState())[class_<CTask>("CTask")
                                   .def(constructor<const std::string&>())
                                   .def(constructor<const std::string&, const std::string&, bool>())
                                   .def("AddObject", &CTask::AddObject)
                                   .def("HasObject", &CTask::HasObject)
                                   .def("GetTextSingular", &CTask::GetTextSingular)
                                   .def("GetTextPlural", &CTask::GetTextPlural)
                                   .def("GetNumberOfObjects", &CTask::GetNumberOfObjects)
                                   .def("OnObjectFound", &CTask::OnObjectFound)];
    return true;
}
