/*
 * Compares the characters manager's payout multiplier with 1 each frame and turns the group's
 * opacity on or off when the answer changes.
 */
#include "screens/DoublePayoutMark.h"

#include "Engine/GameObject.h"
#include "demand/CharactersManager.h"

void DoublePayoutMark::Start() {
    m_group = GetComponent<Engine::CanvasGroup>();
    Show(false);
}

void DoublePayoutMark::Update() {
    const CharactersManager* characters = CharactersManager::Instance();
    // Without a manager the badge stays hidden.
    const bool special = characters && characters->PayoutMultiplier() > 1;
    if (special != m_shown) Show(special);
}

void DoublePayoutMark::Show(bool shown) {
    m_shown = shown;
    if (Engine::CanvasGroup* group = m_group.Get()) group->SetAlpha(shown ? 1.f : 0.f);
}
