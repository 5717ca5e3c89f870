/*
 * Moves an animation through its frames by a map of keys, each pairing a time with a frame. Play
 * picks the starting key and direction and works out the first step and interval. Update then
 * spends the elapsed time in whole intervals, each moving the frame by m_frameStep, until the
 * current key's frame is reached. There it either aims at the neighbouring key or lets
 * EndBehaviour decide between stopping, restarting and bouncing. Play, SetMode and Update fetch
 * the animation through GetAnimation, so they leave it alone once the effector has left its
 * target.
 */
#include "Corvane/Screens/FramesEffector.h"

#include "Corvane/Core/EntityManager.h"
#include "Corvane/Core/HtmlLog.h"
#include "Corvane/Core/ScriptManager.h"
#include "Corvane/Graphics/Animation.h"
#include "Corvane/Screens/GameObjectBase.h"
#include "platform/helpers/hgeAnimation.h"

#include <cmath>
#include <iterator>

namespace Corvane
{

namespace
{

int Sign(int v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

} // namespace

// m_keys is declared before both iterators, so it already exists when they are set to its end().
CFramesEffector::CFramesEffector() : m_current(m_keys.end()), m_previous(m_keys.end()) {}

CFramesEffector::~CFramesEffector() = default;

hgeAnimation* CFramesEffector::GetAnimation() const
{
    // The parent is compared before m_gameObject is followed, so a pointer kept from an earlier
    // attachment is not used once the effector hangs elsewhere.
    if (!m_target || GetParent() != m_target)
        return nullptr;
    return m_gameObject ? m_gameObject->GetAnimation() : m_animation;
}

void CFramesEffector::AttachToGameObject(CGameObjectBase* object)
{
    if (!object || !object->GetAnimation())
    {
        CHtmlLog::GetInstance().Warning(
            "FramesEffector: attached to no game object, or to one without animation");
        return;
    }
    AttachToAnimation(object, object->GetAnimation());
    // AttachToAnimation clears m_gameObject, so it is set afterwards, and only if m_target shows
    // that the object was accepted.
    if (m_target == object)
        m_gameObject = object;
}

void CFramesEffector::AttachToAnimation(OrvexFramework::CEntity* target, hgeAnimation* animation)
{
    if (!target || !animation)
    {
        CHtmlLog::GetInstance().Warning(
            "FramesEffector: attached to nothing, or to an object without animation");
        return;
    }
    AttachTo(target);
    if (GetParent() != target)
        return; // the effector cannot hang there (it is an ancestor of the target)
    // Nothing is stored before this point, so a refused attachment leaves the earlier target and
    // animation fields as they were.
    m_target = target;
    m_gameObject = nullptr;
    m_animation = animation;
    m_animation->Stop();
    m_animation->SetFrame((m_mode & 1) ? m_animation->GetFrames() - 1 : 0);
}

void CFramesEffector::SetMode(int mode)
{
    m_mode = mode;
    m_direction = (mode & 1) ? -1 : 1;
    if (hgeAnimation* animation = GetAnimation())
        animation->SetFrame((mode & 1) ? animation->GetFrames() - 1 : 0);
}

void CFramesEffector::SetKey(float time, int frame)
{
    // A NaN key would break the ordering std::map relies on, and an infinite one would give no
    // finite interval to its neighbours.
    if (!std::isfinite(time))
    {
        CHtmlLog::GetInstance().Warning("FramesEffector: a key whose time is not a number is ignored");
        return;
    }
    // Inserting into a std::map invalidates no iterators, so m_current and m_previous stay usable
    // when a key is added during playback.
    m_keys[time] = frame;
}

bool CFramesEffector::Play()
{
    if (m_playing)
        return true;
    hgeAnimation* animation = GetAnimation();
    if (m_keys.empty() || !animation)
        return false;
    if (m_mode & 1)
    {
        m_direction = -1;
        m_current = std::prev(m_keys.end());
        animation->SetFrame(animation->GetFrames() - 1);
    }
    else
    {
        m_direction = 1;
        m_current = m_keys.begin();
        animation->SetFrame(0);
    }
    m_previous = m_keys.end();
    // The first leg runs from the starting frame to the first key's frame. Forwards, a key at 0.5
    // s with frame 5 gives d = 5: one frame every 0.1 s.
    const int d = m_current->second - animation->GetFrame();
    if (d == 0)
    {
        // The frame is already right, so the first interval is a hold without movement: forwards
        // until the first key's time, backwards with several keys for the gap to the preceding
        // key.
        if (m_direction < 0 && m_keys.size() > 1)
            m_interval = m_current->first - std::prev(m_current)->first;
        else
            m_interval = m_current->first;
        m_frameStep = 0;
    }
    else
    {
        m_interval = std::fabs(m_current->first / float(d));
        m_frameStep = Sign(d);
    }
    // -1 marks a fresh start: the next Update turns it into 0 and ignores its dt, so time from
    // before the start is not counted.
    m_time = -1.0f;
    m_playing = true;
    Go();
    return true;
}

CFramesEffector::EEnd CFramesEffector::EndBehaviour(bool forwards) const
{
    // Example: mode 9 has bit 1, so Play starts at the last key going backwards. The first key
    // answers Bounce and the last key then answers Stop, which makes one pass there and back.
    switch (m_mode)
    {
    case 4:
        return forwards ? EEnd::Restart : EEnd::Stop;
    case 5:
        return forwards ? EEnd::Stop : EEnd::Restart;
    case 8:
        return forwards ? EEnd::Bounce : EEnd::Stop;
    case 9:
        return forwards ? EEnd::Stop : EEnd::Bounce;
    case 12:
    case 13:
        return EEnd::Bounce;
    default:
        return EEnd::Stop;
    }
}

void CFramesEffector::AimAtCurrentKey()
{
    // m_previous must point at a real key here; Update sets it just before the call. Keys 1.0
    // s/frame 2 and 2.0 s/frame 6 give step 1 every 0.25 s; backwards both differences are
    // negative, giving step -1 and the same interval. Equal frames give one motionless interval
    // over the whole gap.
    const int f = m_current->second;
    const int g = m_previous->second;
    const float t = m_current->first - m_previous->first;
    if (f == g)
    {
        m_frameStep = 0;
        m_interval = std::fabs(t);
    }
    else
    {
        m_frameStep = Sign(f - g);
        m_interval = std::fabs(t / float(f - g));
    }
}

// The passes of one update end at a stop or a restart request, so the frame
// shown is the end key's. Steps that take no time (a key at time 0, a frame
// the animation does not have) are bounded, so an update always ends.
void CFramesEffector::Update(float dt)
{
    hgeAnimation* animation = m_playing ? GetAnimation() : nullptr;
    if (!animation)
        return;
    if (m_restartPending)
    {
        m_restartPending = false;
        // Play returns at once while m_playing is set, so the flag is cleared to make it start
        // over.
        m_playing = false;
        if (!Play())
            return;
    }
    m_time = (m_time == -1.0f) ? 0.0f : m_time + dt;
    const int maxZeroSteps =
        (animation->GetFrames() > 0 ? animation->GetFrames() : 0) + int(m_keys.size()) + 2;
    // Counted anew in each update. With 8 frames and 3 keys the limit is 13 steps without
    // duration; the 14th leaves the loop.
    int zeroSteps = 0;
    while (m_interval <= m_time)
    {
        if (!(m_interval > 0.0f) && ++zeroSteps > maxZeroSteps)
            break;
        m_time -= m_interval;
        animation->SetFrame(animation->GetFrame() + m_frameStep);
        if (animation->GetFrame() != m_current->second)
            continue;
        const bool forwards = m_direction > 0;
        const bool atEnd = forwards ? std::next(m_current) == m_keys.end() : m_current == m_keys.begin();
        if (atEnd)
        {
            const EEnd end = EndBehaviour(forwards);
            if (end == EEnd::Restart)
            {
                m_restartPending = true;
                break;
            }
            if (end == EEnd::Stop)
            {
                StopAtKey();
                break;
            }
            m_direction = -m_direction;
        }
        // Only a bounce gets here with a single key. There is no neighbour to turn to, and moving
        // the iterator would leave the map.
        if (m_keys.size() == 1)
        {
            StopAtKey();
            break;
        }
        m_previous = m_current;
        // A bounce has already flipped m_direction, so at the last key this takes the one before
        // it.
        m_current = m_direction <= 0 ? std::prev(m_current) : std::next(m_current);
        AimAtCurrentKey();
    }
}

// The time left over is dropped with the stop, so that Go carries on from
// the key's frame instead of stepping past it at once.
void CFramesEffector::StopAtKey()
{
    m_time = 0.0f;
    Stop();
}

CFramesEffector* CreateFramesEffector()
{
    CFramesEffector* effector = new CFramesEffector();
    if (OrvexFramework::CEntityManager* manager = OrvexFramework::CEntityManager::GetCurrent())
        manager->AddEntity(effector);
    return effector;
}

bool CFramesEffector::RegisterScriptClass()
{
    lua_State* L = CScriptManager::GetInstance().GetLuaState();
    using namespace luabind;
    // No constructor is bound, so scripts obtain an effector through CreateFramesEffector.
    module(L)[class_<CFramesEffector>("FramesEffector")
                  .def("AttachToGameObject", &CFramesEffector::AttachToGameObject)
                  .def("SetMode", &CFramesEffector::SetMode)
                  .def("Play", &CFramesEffector::Play)
                  .def("SetKey", &CFramesEffector::SetKey),
              def("CreateFramesEffector", &CreateFramesEffector)];
    return true;
}

} // namespace Corvane
