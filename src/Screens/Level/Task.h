// One task of a hidden-object level: a group of objects to find, named by a
// localisation key in the singular (and one in the plural), with the names
// still to be found and the names whose found objects are still flying to
// the panel. A value type: the level screen keeps its own copies.
#pragma once

#include "Corvane/Core/HandleTarget.h"

#include <set>
#include <string>

class CTask : public Corvane::CHandleTarget
{
public:
    // The key is checked against the localisation table; a missing or empty
    // text is reported on the console. The task is made in every case.
    explicit CTask(const std::string& singularKey);
    CTask(const std::string& singularKey, const std::string& pluralKey, bool flag);
    CTask(const CTask&) = default;
    CTask& operator=(const CTask&) = default;
    ~CTask() { EndHandles(singularKey); }

    void AddObject(const std::string& name) { remaining.insert(name); }
    bool HasObject(const std::string& name) const { return remaining.count(name) > 0; }
    const std::string& GetTextSingular() const { return singularKey; }
    const std::string& GetTextPlural() const { return pluralKey; }
    bool GetFlag() const { return flag; }
    unsigned int GetNumberOfObjects() const { return static_cast<unsigned int>(remaining.size()); }
    unsigned int GetNumberOfObjectsInFlight() const { return static_cast<unsigned int>(inFlight.size()); }
    // The name leaves the remaining set (when there) and starts its flight.
    void OnObjectFound(const std::string& name);
    // The flight of the name's object has ended.
    void OnObjectArrived(const std::string& name) { inFlight.erase(name); }
    const std::set<std::string>& GetRemaining() const { return remaining; }

private:
    std::string singularKey;
    std::string pluralKey;
    bool flag = false;
    std::set<std::string> remaining;
    std::set<std::string> inFlight;
};

// Registers "CTask".
bool RegisterTaskScript();
