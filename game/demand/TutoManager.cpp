/*
 * Runs the tutorial as a small loop around ResolveStep, which both ResumeTutorial and NextStep end
 * in. On step 1 it starts CheckFirstStep, which polls the target once a frame and calls NextStep
 * when it is done. m_stepCheckSequence keeps a second poll from starting.
 */
#include "demand/TutoManager.h"

#include "Varo/Core/SaveManager.h"
#include "characters/ArrowIndicator.h"
#include "characters/Player.h"
#include "demand/CharactersManager.h"
#include "flow/ConstantKeys.h"
#include "world/ground/GroundTile.h"

namespace {
constexpr const char* kStepCheck = "StepCheck";
}

void TutoManager::ResumeTutorial() {
    Varo::Core::SaveManager* save = Varo::Core::SaveManager::Instance();
    m_currentStep = save ? save->GetInt(ConstantKeys::PP_TutoStep, 1) : 1;
    // Cleared first, so a failed lookup below leaves no arrow from an earlier game.
    m_playerArrow.Reset();
    if (CharactersManager* characters = CharactersManager::Instance())
        if (Player* player = characters->GetPlayer())
            m_playerArrow = player->gameObject().GetComponentInChildren<ArrowIndicator>(true);
    ResolveStep();
}

void TutoManager::NextStep() {
    if (m_stepCheckSequence) {
        StopSequence(kStepCheck);
        m_stepCheckSequence = false;
    }
    ++m_currentStep;
    if (Varo::Core::SaveManager* save = Varo::Core::SaveManager::Instance()) {
        save->SetInt(ConstantKeys::PP_TutoStep, m_currentStep);
        save->ForceSave();
    }
    ResolveStep();
}

void TutoManager::ResolveStep() {
    ArrowIndicator* arrow = m_playerArrow.Get();
    if (m_currentStep != 1) {
        if (arrow) arrow->Hide();
        return;
    }
    Engine::GameObject* target = m_firstTarget.Get();
    if (!arrow || !target) return;
    arrow->SetTarget(target);
    // Resuming again on step 1 refreshes the arrow's target but keeps the check already running.
    if (!m_stepCheckSequence) {
        m_stepCheckSequence = true;
        StartSequence(kStepCheck, CheckFirstStep());
    }
}

Engine::Sequence TutoManager::CheckFirstStep() {
    for (;;) {
        const Engine::GameObject* target = m_firstTarget.Get();
        const GroundTile* tile = target ? target->GetComponent<GroundTile>() : nullptr;
        // A destroyed target also counts as done. One without a GroundTile keeps the check
        // waiting.
        if (!target || (tile && tile->Unlocked())) break;
        co_await Engine::NextFrame{};
    }
    // Cleared before NextStep, which would otherwise stop the very sequence it is called from.
    m_stepCheckSequence = false;
    NextStep();
}
