// Steps the frames of an animation along a time line of keys instead of the
// animation's own constant rate: each key says at which time (seconds) the
// animation shows which frame, and between two keys the effector advances one
// frame at a time at the even pace that reaches the next key's frame at the
// key's time. It plays forwards or backwards and at the ends stops, restarts
// or bounces, by mode:
//
//   mode     at the last key going forwards   at the first key going backwards
//   4        restart                          stop
//   5        stop                             restart
//   8        bounce                           stop
//   9        stop                             bounce
//   12, 13   bounce                           bounce
//   other    stop                             stop
//
// Bit 1 of the mode starts from the last key, playing backwards.
#pragma once

#include "Corvane/Core/Effector.h"

#include <map>

class hgeAnimation;

namespace Corvane
{

class CGameObjectBase;

class CFramesEffector : public OrvexFramework::CEffector
{
public:
    CFramesEffector();
    ~CFramesEffector() override;

    void Update(float dt) override;

    // Attaches to the game object and drives its animation, which stops
    // running by itself and shows its first frame (its last with mode bit 1).
    // The object's current animation is used at every step, so one that the
    // object replaces later is driven in its place.
    void AttachToGameObject(CGameObjectBase* object);
    // The same for any entity and an animation of its (not owned; it must
    // live as long as the effector hangs under `target`).
    void AttachToAnimation(OrvexFramework::CEntity* target, hgeAnimation* animation);

    virtual void SetMode(int mode);
    // A key at a time that already has one replaces its frame. A time that
    // is not a finite number is ignored.
    virtual void SetKey(float time, int frame);
    // False without keys, a target or an animation. Playing already: true.
    virtual bool Play();

    int GetMode() const { return m_mode; }
    bool IsPlaying() const { return m_playing; }
    // The animation driven: none once the effector no longer hangs under
    // the entity it was attached to.
    hgeAnimation* GetAnimation() const;
    const std::map<float, int>& GetKeys() const { return m_keys; }

    // Registers "FramesEffector" and CreateFramesEffector.
    static bool RegisterScriptClass();

private:
    enum class EEnd
    {
        Stop,
        Restart,
        Bounce
    };
    EEnd EndBehaviour(bool forwards) const;
    // From the previous key to the current one: the frame step and interval.
    void AimAtCurrentKey();
    void StopAtKey();

    std::map<float, int> m_keys;
    std::map<float, int>::iterator m_current;
    std::map<float, int>::iterator m_previous;
    int m_mode = 0;
    float m_time = -1.0f;
    bool m_restartPending = false;
    bool m_playing = false;
    float m_interval = 0.0f;
    int m_direction = 1;
    int m_frameStep = 0;
    hgeAnimation* m_animation = nullptr;     // not owned
    CGameObjectBase* m_gameObject = nullptr; // not owned; its animation is read at each use
    OrvexFramework::CEntity* m_target = nullptr;
};

// A new frames effector, handed to the entity manager, which owns it.
CFramesEffector* CreateFramesEffector();

} // namespace Corvane
