// An entity through which scripts play one music track of the audio manager,
// optionally with a script handler for the end of the music. Never drawn; the
// music stops at once when the entity is destroyed.
#pragma once

#include "Corvane/Core/Entity.h"

#include <luabind/object.hpp>
#include <string>

namespace OrvexFramework
{
class CMusicTrack;
}

namespace Corvane
{

class CMusicEntity : public OrvexFramework::CEntity
{
public:
    explicit CMusicEntity(const std::string& trackName);
    ~CMusicEntity() override;

    void PlayMusic(bool fade);
    // At the end the global script function `handler` is called.
    void PlayMusic(bool fade, const std::string& handler);
    // At the end the method `handler` of the script object is called.
    void PlayMusic(bool fade, const std::string& handler, const luabind::object& object);
    void StopMusic(bool fade);
    void PauseMusic();
    void SetVolume(float volume); // the track's own volume, clamped to 0..1
    void SetFadingRate(float rate);
    float GetFadingRate() const;
    bool IsFading() const;
    bool IsPlaying() const;

    const std::string& GetTrackName() const { return m_trackName; }
    OrvexFramework::CMusicTrack* GetTrack() const { return m_track; }

    // Registers the script class "MusicEntity" and CreateMusicEntity; the
    // class "CEntity" must be registered already.
    static bool RegisterScriptClass();

private:
    std::string m_trackName;
    OrvexFramework::CMusicTrack* m_track = nullptr;
};

// A new music entity, handed to the entity manager.
CMusicEntity* CreateMusicEntity(const std::string& trackName);

} // namespace Corvane
