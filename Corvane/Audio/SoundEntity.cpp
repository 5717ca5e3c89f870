#include "Corvane/Audio/SoundEntity.h"

#include "Corvane/Audio/AudioManager.h"
#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptBases.h"
#include "Corvane/Core/ScriptManager.h"

#include <luabind/detail/class_registry.hpp>

namespace Corvane
{

using OrvexFramework::CAudioManager;

CSoundEntity::CSoundEntity(const std::string& trackName) : m_trackName(trackName)
{
    SetVisible(false);
    if (!m_trackName.empty())
        if (CAudioManager* manager = CAudioManager::GetCurrent())
            m_track = manager->GetSoundTrack(m_trackName);
}

CSoundEntity::~CSoundEntity()
{
    if (m_track)
        m_track->Stop();
}

void CSoundEntity::PlaySound(bool cyclic)
{
    if (!m_track)
        return;
    m_track->Play(false);
    m_stopped = false;
    m_cyclic = cyclic;
    // Played by the script: no pause of the entity's is left to undo.
    m_pausedByEntity = false;
}

void CSoundEntity::StopSound()
{
    if (!m_track)
        return;
    m_track->Stop();
    m_stopped = true;
}

void CSoundEntity::PauseSound()
{
    if (!m_track)
        return;
    if (!m_track->IsPaused())
        m_track->Pause();
    m_stopped = true;
}

void CSoundEntity::SetVolume(float volume)
{
    if (!m_track)
        return;
    // Clamped first, so a repeated out-of-range value is recognised as the same.
    if (!(volume >= MIN_VOLUME))
        volume = MIN_VOLUME;
    if (volume > MAX_VOLUME)
        volume = MAX_VOLUME;
    if (volume == m_volume)
        return;
    m_volume = volume;
    // The track multiplies by the sound-effect volume when it applies the
    // volume, every frame, so later changes of it are followed.
    m_track->SetVolume(volume);
}

void CSoundEntity::SetFadingRate(float rate)
{
    if (m_track)
        m_track->SetFadeSpeed(rate);
}

float CSoundEntity::GetFadingRate() const
{
    return m_track ? m_track->GetFadeSpeed() : 1.0f;
}

void CSoundEntity::SetFading(bool fading)
{
    if (m_track)
        m_track->SetFadeEnabled(fading);
}

bool CSoundEntity::IsFading() const
{
    return m_track && m_track->IsFadeEnabled();
}

bool CSoundEntity::IsPlaying() const
{
    return m_track && m_track->IsPlaying();
}

void CSoundEntity::Update(float /*dt*/)
{
    if (!m_track || m_pausedByEntity || m_stopped)
        return;
    if (!m_track->IsPlaying() && m_cyclic)
        m_track->Play(false);
}

void CSoundEntity::Stop()
{
    CEntity::Stop();
    // A sound the script has stopped may still be fading out: it ends as it
    // is, rather than being held half-faded for Go to bring back.
    if (m_track && !m_stopped && m_track->IsPlaying())
    {
        // Paused in the track too, so Go continues without a new fade-in.
        m_track->Pause();
        m_pausedByEntity = true;
    }
}

void CSoundEntity::Go()
{
    CEntity::Go();
    if (!m_pausedByEntity)
        return;
    // A sound the script stopped or paused meanwhile stays as the script left
    // it, and the pause is over either way: kept, it would block the repeats
    // of a cyclic sound that the script plays later.
    m_pausedByEntity = false;
    if (m_track && !m_stopped)
        m_track->Play(false);
}

CSoundEntity* CreateSoundEntity(const std::string& trackName)
{
    auto* entity = new CSoundEntity(trackName);
    if (OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent())
        manager->AddEntity(entity);
    else
        entity->OnAdded();
    return entity;
}

bool CSoundEntity::RegisterScriptClass()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    // The base class comes first in the registration table; a derived class
    // registered without it would be unusable, so it waits for it.
    if (!Corvane::ScriptBasesRegistered<OrvexFramework::CEntity>(
            L, "SoundEntity is not registered: its base CEntity is not registered yet."))
        return false;
    luabind::module(L)[luabind::class_<CSoundEntity, OrvexFramework::CEntity>("SoundEntity")
                           .def("PlaySound", &CSoundEntity::PlaySound)
                           .def("StopSound", &CSoundEntity::StopSound)
                           .def("PauseSound", &CSoundEntity::PauseSound)
                           .def("SetVolume", &CSoundEntity::SetVolume)
                           .def("SetCyclic", &CSoundEntity::SetCyclic)
                           .def("SetFadingRate", &CSoundEntity::SetFadingRate)
                           .def("SetFading", &CSoundEntity::SetFading)
                           .def("IsFading", &CSoundEntity::IsFading)
                           .def("GetFadingRate", &CSoundEntity::GetFadingRate)
                           .def("IsPlaying", &CSoundEntity::IsPlaying),
                       luabind::def("CreateSoundEntity", &CreateSoundEntity)];
    return true;
}

} // namespace Corvane
