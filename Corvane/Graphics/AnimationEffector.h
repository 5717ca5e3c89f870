// An effector that plays key-frame tracks on the entity it is attached to.
//
// Seven channels (1 x, 2 y, 3 angle, 4 opacity, 5 uniform scale, 6 scale x,
// 7 scale y) each hold (time, value) keys. As the effector's clock advances
// it writes the current key's value, or the value interpolated linearly
// between two keys, into its target (its parent). It plays forwards or
// backwards and at the ends stops, loops or bounces; it can destroy itself
// when it stops. A new effector is paused and does nothing until Play,
// Resume or Go.
#pragma once

#include "Corvane/Core/Effector.h"

#include <array>
#include <vector>

namespace OrvexFramework
{

class CAnimationEffector : public CEffector
{
public:
    // Mode bits.
    static constexpr int kBackwards = 1;
    static constexpr int kLoop = 4;
    static constexpr int kBounce = 8;

    static constexpr int kChannelCount = 7;

    struct SKey
    {
        float time;
        float value;
    };

    CAnimationEffector();
    ~CAnimationEffector() override;

    void Update(float dt) override;

    // Replaces any key of the channel at that time; the duration grows to
    // cover it. A channel outside 1..7, or a time or value that is not a
    // finite number, is ignored.
    void SetKey(int channel, float time, float value);
    // Every channel loses its keys; the duration stays.
    void EraseAllKeys();
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }

    // Without a target these do nothing. Play starts from the start (from the
    // end with the backwards bit); Resume goes on from the current time.
    void Play();
    void Resume();

    // Every channel shows its first (last) key, the clock is put at 0 (at the
    // duration) and the effector is stopped.
    void SetToStart();
    void SetToFinish();

    // Moves the clock; the keys are applied from the next update on.
    void SetCurrentTime(float t);
    float GetCurrentTime() const { return m_currentTime; }

    float GetAnimationTime() const { return m_duration; }
    void SetAnimationTime(float duration); // a value that is not finite is ignored

    bool IsSmoothMode(int channel) const;
    void SetSmoothMode(int channel, bool smooth);
    bool IsDestroysOnEnd() const { return m_destroysOnEnd; }
    void SetDestroysOnEnd(bool v) { m_destroysOnEnd = v; }

    // Sorts each channel's keys by time; keys before time 0 are folded into a
    // key at 0 with the value the track has there.
    void SortKeys();

    // The keys of channel 1..7 (empty for another number).
    const std::vector<SKey>& GetKeys(int channel) const;
    // -1 before the first key; the number of keys after SetToFinish.
    int GetKeyIndex(int channel) const;

protected:
    struct SChannel
    {
        std::vector<SKey> keys;
        int index = -1;
        bool smooth = true;
    };

    // Writes `value` into the target through channel `c` (0..6).
    void Apply(int c, float value);
    void UpdateForwards(float dt);
    void UpdateBackwards(float dt);

    std::array<SChannel, kChannelCount> m_channels;
    float m_duration = 0.0f;
    float m_currentTime = 0.0f;
    int m_mode = 2;
    bool m_destroysOnEnd = false;
};

} // namespace OrvexFramework
