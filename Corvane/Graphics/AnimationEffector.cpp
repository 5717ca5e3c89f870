/*
 * Plays key tracks on the parent entity by walking one cursor per channel through its keys. SetKey
 * only collects keys; Play and Resume sort them, because both update methods take neighbouring
 * keys as neighbouring times. The cursor is -1 before the first key when going forwards and the
 * key count beyond the last when going backwards. SetToStart and SetToFinish end in Stop, so a
 * caller that wants to keep playing has to call Go afterwards. At the end of a run the mode bits
 * choose between turning round, starting again and stopping, with bounce tested before loop.
 */
#include "Corvane/Graphics/AnimationEffector.h"

#include "Corvane/Core/HtmlLog.h"

#include <algorithm>
#include <cmath>

namespace OrvexFramework
{

namespace
{

bool ValidChannel(int channel)
{
    return channel >= 1 && channel <= CAnimationEffector::kChannelCount;
}

const std::vector<CAnimationEffector::SKey>& NoKeys()
{
    static const std::vector<CAnimationEffector::SKey> none;
    return none;
}

} // namespace

CAnimationEffector::CAnimationEffector()
{
    paused = true;
}

CAnimationEffector::~CAnimationEffector()
{
    EraseAllKeys();
}

void CAnimationEffector::SetKey(int channel, float time, float value)
{
    if (!ValidChannel(channel))
        return;
    // A NaN time would break the ordering std::sort relies on and would never equal an existing
    // key.
    if (!std::isfinite(time) || !std::isfinite(value))
    {
        Corvane::CHtmlLog::GetInstance().Warning("Animation key ignored: its time or value is not a number");
        return;
    }
    // Leaves one key for each time, so the interpolation does not divide by a zero time span. The
    // new key goes to the end, out of order until SortKeys.
    std::vector<SKey>& keys = m_channels[size_t(channel - 1)].keys;
    keys.erase(std::remove_if(keys.begin(), keys.end(), [time](const SKey& k) { return k.time == time; }),
               keys.end());
    keys.push_back({time, value});
    m_duration = std::max(m_duration, time);
}

void CAnimationEffector::EraseAllKeys()
{
    for (SChannel& ch : m_channels)
    {
        ch.keys.clear();
        ch.index = -1;
    }
}

void CAnimationEffector::SetAnimationTime(float duration)
{
    if (std::isfinite(duration))
        m_duration = duration;
}

bool CAnimationEffector::IsSmoothMode(int channel) const
{
    return ValidChannel(channel) && m_channels[size_t(channel - 1)].smooth;
}

void CAnimationEffector::SetSmoothMode(int channel, bool smooth)
{
    if (ValidChannel(channel))
        m_channels[size_t(channel - 1)].smooth = smooth;
}

const std::vector<CAnimationEffector::SKey>& CAnimationEffector::GetKeys(int channel) const
{
    return ValidChannel(channel) ? m_channels[size_t(channel - 1)].keys : NoKeys();
}

int CAnimationEffector::GetKeyIndex(int channel) const
{
    return ValidChannel(channel) ? m_channels[size_t(channel - 1)].index : -1;
}

void CAnimationEffector::Play()
{
    if (!GetParent())
        return;
    SortKeys();
    if (m_mode & kBackwards)
        SetToFinish();
    else
        SetToStart();
    // Has to come last, as both calls above stop the effector.
    Go();
}

void CAnimationEffector::Resume()
{
    if (!GetParent())
        return;
    SortKeys();
    Go();
}

void CAnimationEffector::SetToStart()
{
    for (int c = 0; c < kChannelCount; ++c)
    {
        SChannel& ch = m_channels[size_t(c)];
        ch.index = -1;
        if (!ch.keys.empty())
            Apply(c, ch.keys.front().value);
    }
    m_currentTime = 0.0f;
    Stop();
}

void CAnimationEffector::SetToFinish()
{
    for (int c = 0; c < kChannelCount; ++c)
    {
        SChannel& ch = m_channels[size_t(c)];
        ch.index = int(ch.keys.size());
        if (!ch.keys.empty())
            Apply(c, ch.keys.back().value);
    }
    m_currentTime = m_duration;
    Stop();
}

// Each channel is put where the clock is, so that a jump backwards or over
// several keys carries on from the right keys (with sorted keys).
void CAnimationEffector::SetCurrentTime(float t)
{
    m_currentTime = t;
    const bool backwards = (m_mode & kBackwards) != 0;
    for (SChannel& ch : m_channels)
    {
        const int n = int(ch.keys.size());
        if (n == 0)
            continue;
        if (backwards)
        {
            // The first key at or after t, the one playback is leaving: keys at 0, 1, 2 and t =
            // 1.5 give 2, so the next update runs from key 2 towards key 1.
            int i = 0;
            while (i < n && ch.keys[size_t(i)].time < t)
                ++i;
            ch.index = i;
        }
        else
        {
            // The last key at or before t; the same keys and t = 1.5 give 1. Before the first key
            // it stays -1.
            int i = -1;
            for (int next = 0; next < n && ch.keys[size_t(next)].time <= t; ++next)
                i = next;
            ch.index = i;
        }
    }
}

void CAnimationEffector::SortKeys()
{
    for (SChannel& ch : m_channels)
    {
        std::vector<SKey>& keys = ch.keys;
        if (keys.empty())
            continue;
        std::sort(keys.begin(), keys.end(),
                  [](const SKey& a, const SKey& b)
                  { return a.time != b.time ? a.time < b.time : a.value > b.value; });
        if (keys.front().time >= 0.0f)
            continue;
        size_t first = 0;
        while (first < keys.size() && keys[first].time < 0.0f)
            ++first;
        if (first == keys.size())
            continue; // every key is before 0: they stay as they are
        if (keys[first].time == 0.0f)
        {
            keys.erase(keys.begin(), keys.begin() + std::ptrdiff_t(first));
            continue;
        }
        const SKey& a = keys[first - 1];
        const SKey& b = keys[first];
        // Keys (-1, 0) and (1, 10) give 0 + 10 * 1 / 2 = 5 and so become (0, 5) and (1, 10). a and
        // b refer into the vector, so this is worked out before keys[first - 1] is overwritten.
        const float atZero = a.value + (b.value - a.value) * (0.0f - a.time) / (b.time - a.time);
        keys[first - 1] = {0.0f, atZero};
        keys.erase(keys.begin(), keys.begin() + std::ptrdiff_t(first - 1));
    }
}

void CAnimationEffector::Apply(int c, float value)
{
    CEntity* target = GetParent();
    if (!target)
        return;
    // c is one less than the public channel number. Channels are applied in rising order, so where
    // both write in one update, scale x or y overrides the uniform scale.
    switch (c)
    {
    case 0:
        target->x = value;
        target->OnMove();
        break;
    case 1:
        target->y = value;
        target->OnMove();
        break;
    case 2:
        target->angle = value;
        break;
    case 3:
        // Keys may hold any finite value, so the clamp keeps opacity in 0..1.
        target->opacity = std::min(1.0f, std::max(0.0f, value));
        break;
    case 4:
        target->scaleX = value;
        target->scaleY = value;
        target->OnScale();
        break;
    case 5:
        target->scaleX = value;
        target->OnScale();
        break;
    case 6:
        target->scaleY = value;
        target->OnScale();
        break;
    default:
        break;
    }
}

void CAnimationEffector::Update(float dt)
{
    if (!GetParent())
        return;
    if (m_mode & kBackwards)
        UpdateBackwards(dt);
    else
        UpdateForwards(dt);
}

void CAnimationEffector::UpdateForwards(float dt)
{
    const float t = m_currentTime = m_currentTime + dt;
    // Inclusive, so a last key exactly at the duration is still reached here.
    if (t <= m_duration)
    {
        for (int c = 0; c < kChannelCount; ++c)
        {
            SChannel& ch = m_channels[size_t(c)];
            if (ch.index == -1 && !ch.keys.empty() && ch.keys.front().time <= t)
                ch.index = 0;
            const int n = int(ch.keys.size());
            const int i = ch.index;
            if (i < 0 || i >= n - 1)
                continue;
            const SKey& k0 = ch.keys[size_t(i)];
            const SKey& k1 = ch.keys[size_t(i) + 1];
            float v = k0.value;
            // Keys (0, 0) and (2, 10) at t = 0.5 give 10 * 0.5 / 2 = 2.5; without smooth the
            // channel holds k0's value until k1 is reached.
            if (ch.smooth)
                v += (k1.value - k0.value) * (t - k0.time) / (k1.time - k0.time);
            Apply(c, v);
            // When t has passed k1, the interpolated value overshoots; writing k1's value corrects
            // that in the same update. One pair is handled per update, so a long step catches up
            // over the next ones.
            if (k1.time <= t)
            {
                ch.index = i + 1;
                Apply(c, k1.value);
            }
        }
        return;
    }
    if (m_mode & kBounce)
    {
        // The assignment drops the loop bit and whatever else was set. SetToFinish puts the clock
        // back to the duration, so the time by which t overshot is lost.
        m_mode = kBounce | kBackwards;
        SetToFinish();
        Go();
    }
    else if (m_mode & kLoop)
    {
        SetToStart();
        Go();
    }
    else
    {
        for (int c = 0; c < kChannelCount; ++c)
        {
            // An update that steps past the end skips the interpolation above, so the final values
            // are written here.
            if (!m_channels[size_t(c)].keys.empty())
                Apply(c, m_channels[size_t(c)].keys.back().value);
        }
        Stop();
        m_currentTime = m_duration;
        // Destroy comes last, with no use of the object after it.
        if (m_destroysOnEnd)
            Destroy();
    }
}

void CAnimationEffector::UpdateBackwards(float dt)
{
    const float t = m_currentTime = m_currentTime - dt;
    if (t >= 0.0f)
    {
        for (int c = 0; c < kChannelCount; ++c)
        {
            SChannel& ch = m_channels[size_t(c)];
            const int n = int(ch.keys.size());
            if (n > 0 && ch.index == n && ch.keys.back().time >= t)
                ch.index = n - 1;
            const int i = ch.index;
            if (i <= 0 || i >= n)
                continue;
            // Here k0 is the later key and k1 the earlier: (2, 10) and (0, 0) at t = 1.5 give 10 +
            // (-10) * (-0.5) / (-2) = 7.5. Without smooth the later key's value is held.
            const SKey& k0 = ch.keys[size_t(i)];
            const SKey& k1 = ch.keys[size_t(i - 1)];
            float v = k0.value;
            if (ch.smooth)
                v += (k1.value - k0.value) * (t - k0.time) / (k1.time - k0.time);
            Apply(c, v);
            if (k1.time >= t)
            {
                ch.index = i - 1;
                Apply(c, k1.value);
            }
        }
        return;
    }
    if (m_mode & kBounce)
    {
        // Clears the backwards bit, so Update takes the forward path next.
        m_mode = kBounce;
        SetToStart();
        Go();
    }
    else if (m_mode & kLoop)
    {
        SetToFinish();
        Go();
    }
    else
    {
        for (int c = 0; c < kChannelCount; ++c)
        {
            if (!m_channels[size_t(c)].keys.empty())
                Apply(c, m_channels[size_t(c)].keys.front().value);
        }
        Stop();
        m_currentTime = 0.0f;
        if (m_destroysOnEnd)
            Destroy();
    }
}

} // namespace OrvexFramework
