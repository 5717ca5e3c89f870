// One player profile in memory: name, saved progress and options.
#pragma once

#include "Corvane/Core/HandleTarget.h"
#include "Corvane/Saving/GameState.h"
#include "Corvane/Saving/Preferences.h"

#include <string>

namespace Corvane
{

// Scripts hold a profile and its state through handles, which find them gone
// once the profile is deleted.
struct SPlayer : CHandleTarget
{
    // The state is read from `statePath` and belongs to the profile: it is
    // written only by the profile save (with the preferences and the
    // checksum), never by its destructor.
    SPlayer(const std::string& name, const std::string& statePath);
    ~SPlayer() { EndHandles(name); }

    std::string name;
    CGameState gameState;
    SPreferences preferences;
    bool tabToggle = false; // play-field toggle, not stored
};

// Script class "SPlayer": `name` (read-only) and `gameState` (by reference;
// assigning copies a whole state, path included, into the profile).
bool RegisterPlayerScript();

} // namespace Corvane
