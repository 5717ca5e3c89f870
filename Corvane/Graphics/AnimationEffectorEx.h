// The animation effector that scripts use ("AnimationEffector"): a key-track
// effector with a start delay and a visibility window.
#pragma once

#include "Corvane/Graphics/AnimationEffector.h"

namespace Corvane
{

// Set by composition elements while they update or rewind their own
// effector: the visibility window then goes through the element's SetVisible.
extern bool CompositionUpdateInProgress;

class CAnimationEffectorEx : public OrvexFramework::CAnimationEffector
{
public:
    CAnimationEffectorEx();

    void Update(float dt) override;

    // Records the delay; with a target the effector also starts as Play does,
    // its clock running once the delay is over.
    void PlayAt(float delay);
    // The target is visible while the clock lies in [start, end].
    void SetLifeTime(float start, float end);

    // As the base forms, then the visibility window is applied.
    void SetToStart();
    void SetToFinish();

    bool IsDelayActive() const { return m_delayActive; }
    float GetDelayRemaining() const { return m_delayRemaining; }
    bool IsLifeTimeSet() const { return m_windowActive; }
    float GetLifeTimeStart() const { return m_windowStart; }
    float GetLifeTimeEnd() const { return m_windowEnd; }

    // Registers "OrvexAnimationEffector" and "AnimationEffector".
    static bool RegisterScriptClass();

protected:
    void ApplyVisibilityWindow();

    bool m_delayActive = false;
    bool m_windowActive = false;
    float m_delayRemaining = 0.0f;
    float m_windowStart = 0.0f;
    float m_windowEnd = 0.0f;
};

} // namespace Corvane
