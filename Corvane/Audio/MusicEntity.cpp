/*
 * Lets scripts control one music track, found by name when the entity is made. Without a track the
 * playback calls do nothing. Script handlers are wrapped as the track's end callback, which runs
 * from the track's Update. The entity drives the track directly, so the audio manager's current
 * music does not change, and entities with the same track name share one track and its settings.
 */
#include "Corvane/Audio/MusicEntity.h"

#include "Corvane/Audio/AudioManager.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"

#include <luabind/detail/class_registry.hpp>

namespace Corvane
{

using OrvexFramework::CAudioManager;

// The lookup is not repeated, so music loaded later under this name is not picked up. The pointer
// is not owned: the track must outlive the entity, whose destructor still uses it.
CMusicEntity::CMusicEntity(const std::string& trackName) : m_trackName(trackName)
{
    SetVisible(false);
    if (!m_trackName.empty())
        if (CAudioManager* manager = CAudioManager::GetCurrent())
            m_track = manager->GetMusicTrack(m_trackName);
}

CMusicEntity::~CMusicEntity()
{
    if (m_track)
    {
        // With fading off, Stop ends the music at once; it also drops the end callback, so no
        // handler runs after the entity is gone.
        m_track->SetFadeEnabled(false);
        m_track->Stop();
    }
}

// Drops any handler from an earlier call. After PauseMusic it continues from the kept position.
void CMusicEntity::PlayMusic(bool fade)
{
    if (!m_track)
        return;
    m_track->SetFadeEnabled(fade);
    m_track->Play();
}

void CMusicEntity::PlayMusic(bool fade, const std::string& handler)
{
    if (!m_track)
        return;
    m_track->SetFadeEnabled(fade);
    // The handler is captured by value, as the argument is gone by the time the music ends. With
    // fading it runs early, once the time left is below fade rate times fade speed: 0.2 * 1 means
    // the last 0.2 seconds.
    m_track->Play([handler] { CScriptManager::GetInstance().CallFunction(handler.c_str()); });
}

void CMusicEntity::PlayMusic(bool fade, const std::string& handler, const luabind::object& object)
{
    if (!m_track)
        return;
    m_track->SetFadeEnabled(fade);
    // The captured object holds a Lua reference, so the script object stays alive until the
    // callback has run or is dropped.
    m_track->Play([handler, object] { CScriptManager::GetInstance().CallMethod(object, handler.c_str()); });
}

// A handler still waiting for the end is dropped, not called.
void CMusicEntity::StopMusic(bool fade)
{
    if (!m_track)
        return;
    m_track->SetFadeEnabled(fade);
    m_track->Stop();
}

void CMusicEntity::PauseMusic()
{
    if (m_track && !m_track->IsPaused())
        m_track->Pause();
}

void CMusicEntity::SetVolume(float volume)
{
    if (m_track)
        m_track->SetVolume(volume);
}

void CMusicEntity::SetFadingRate(float rate)
{
    if (m_track)
        m_track->SetFadeSpeed(rate);
}

float CMusicEntity::GetFadingRate() const
{
    return m_track ? m_track->GetFadeSpeed() : 1.0f;
}

// Tells whether fading is switched on, not whether a fade is running.
bool CMusicEntity::IsFading() const
{
    return m_track && m_track->IsFadeEnabled();
}

bool CMusicEntity::IsPlaying() const
{
    return m_track && m_track->IsPlaying();
}

CMusicEntity* CreateMusicEntity(const std::string& trackName)
{
    auto* entity = new CMusicEntity(trackName);
    if (OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent())
        manager->AddEntity(entity);
    else
        entity->OnAdded();
    return entity;
}

// On false nothing has been registered, so the call can be repeated once CEntity is there.
bool CMusicEntity::RegisterScriptClass()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    // The base class comes first in the registration table; a derived class
    // registered without it would be unusable, so it waits for it.
    if (!Corvane::ScriptBasesRegistered<OrvexFramework::CEntity>(
            L, "MusicEntity is not registered: its base CEntity is not registered yet."))
        return false;
    using Self = CMusicEntity;
    // The casts pick one overload each; luabind then chooses between them by the script's
    // arguments.
    luabind::module(
        L)[luabind::class_<Self, OrvexFramework::CEntity>("MusicEntity")
               .def("PlayMusic", static_cast<void (Self::*)(bool)>(&Self::PlayMusic))
               .def("PlayMusic", static_cast<void (Self::*)(bool, const std::string&)>(&Self::PlayMusic))
               .def("PlayMusic", static_cast<void (Self::*)(bool, const std::string&,
                                                            const luabind::object&)>(&Self::PlayMusic))
               .def("StopMusic", &Self::StopMusic)
               .def("PauseMusic", &Self::PauseMusic)
               .def("SetVolume", &Self::SetVolume)
               .def("SetFadingRate", &Self::SetFadingRate)
               .def("GetFadingRate", &Self::GetFadingRate)
               .def("IsFading", &Self::IsFading)
               .def("IsPlaying", &Self::IsPlaying),
           luabind::def("CreateMusicEntity", &CreateMusicEntity)];
    return true;
}

} // namespace Corvane
