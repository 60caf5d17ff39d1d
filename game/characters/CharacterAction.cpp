/*
 * Provides the common start and end of an action: Init binds the character, Execute applies the
 * walking speed ratio from the loaded parameters, and Complete returns to base speed before asking
 * the scene to destroy the component. LoadParameters has to run before Execute, or the speed is
 * left as it is.
 */
#include "characters/CharacterAction.h"

#include "Engine/Device.h"
#include "Engine/GameObject.h"
#include "Engine/Scene.h"
#include "Engine/Text.h"
#include "Varo/FX/HapticManager.h"
#include "characters/Character.h"

using Varo::FX::HapticManager;

namespace {

// A character that no longer exists counts as not being the player, so no impact is played for it.
bool ActsForPlayer(const Engine::Handle<Character>& character) {
    const Character* c = character.Get();
    return c && c->IsPlayer();
}

}  // namespace

Character* CharacterAction::GetCharacter() const {
    return m_character.Get();
}

void CharacterAction::Init() {
    m_character = gameObject().GetComponent<Character>();
}

void CharacterAction::Execute(Engine::Object* param) {
    m_executionParemeter = param;
    if (!m_speedInfluence || !m_parameters) return;
    if (Character* character = m_character.Get())
        character->SetMoveSpeedFactor(m_parameters->WalkSpeedRatio);
}

void CharacterAction::Complete() {
    // Factor 1 sets the base speed outright, whatever ratio was applied and even if no parameters
    // were loaded.
    if (m_speedInfluence)
        if (Character* character = m_character.Get()) character->SetMoveSpeedFactor(1.f);
    StopHaptics();
    SelfDestroy();
}

void CharacterAction::SelfDestroy() {
    scene().Destroy(this);
}

void CharacterAction::LoadParameters(std::string_view file) {
    m_parameters = ActionParameters::Load(file);
}

void CharacterAction::HapticLight() {
    if (!ActsForPlayer(m_character)) return;
    if (HapticManager* haptics = HapticManager::Instance()) haptics->HapticLightImpact();
}

void CharacterAction::HapticMedium() {
    if (!ActsForPlayer(m_character)) return;
    if (HapticManager* haptics = HapticManager::Instance()) haptics->HapticMediumImpact();
}

void CharacterAction::HapticContinuous() {
    // The device name is lower-cased before the search, so the word matches in any capitalisation.
    if (!ActsForPlayer(m_character)) return;
    // Those devices play the repeated impacts badly.
    if (Engine::Text::LowerAscii(Engine::Device::model()).find("oneplus") != std::string::npos)
        return;
    if (HapticManager* haptics = HapticManager::Instance())
        haptics->StartCustomContinuousHaptic(c_continuousHapticInterval);
}

void CharacterAction::StopHaptics() {
    if (HapticManager* haptics = HapticManager::Instance()) haptics->StopContinuousHaptic();
}
