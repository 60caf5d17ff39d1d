#pragma once
// The tutorial: a stored step counter ("tuto_step", from 1) that decides whether the guidance
// arrow over the player stays. Each time a game starts the step is read and applied: from step
// 2 on the arrow is hidden; on step 1 the arrow points at the step's target (m_firstTarget,
// set in the scene: the first tile to buy) and a step check waits for that target to be done
// (its tile unlocked), then advances to step 2, which is stored and saved at once.
// Without a target, step 1 leaves the arrow to its own logic.

#include "Engine/GameObject.h"
#include "Engine/Object.h"
#include "Engine/Sequence.h"
#include "Varo/Core/SingletonMB.h"
#include "characters/ArrowIndicator.h"
#include "flow/IGameTutorial.h"

class TutoManager : public Varo::Core::SingletonMB<TutoManager>, public IGameTutorial {
public:
    // Reads the step, takes the player's arrow and applies the step.
    void ResumeTutorial() override;

    int CurrentStep() const { return m_currentStep; }
    ArrowIndicator* PlayerArrow() const { return m_playerArrow.Get(); }
    bool StepCheckRunning() const { return m_stepCheckSequence; }
    // Sequences stop with the object; the check starts again at the next resume.
    void OnDisable() override { m_stepCheckSequence = false; }

    template <class V>
    void Visit(V& v) {
        SingletonMB::Visit(v);
        v("m_firstTarget", m_firstTarget);
    }

private:
    friend class TutoManagerTestAccess;
    // Advances the step, stores and saves it, applies it.
    void NextStep();
    void ResolveStep();
    Engine::Sequence CheckFirstStep();

    int m_currentStep = 1;
    Engine::Handle<ArrowIndicator> m_playerArrow;
    Engine::Handle<Engine::GameObject> m_firstTarget;
    bool m_stepCheckSequence = false;  // the step check is running
};
