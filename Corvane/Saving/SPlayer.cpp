/*
 * Fills a player record, its game state tied to the profile.
 */
#include "Corvane/Saving/SPlayer.h"

namespace Corvane
{

SPlayer::SPlayer(const std::string& name, const std::string& statePath)
    : name(name), gameState(statePath, CGameState::EOwner::Profile)
{
}

} // namespace Corvane
