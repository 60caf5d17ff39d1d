#include "CharacterAction.h"

#include "Character.h"
#include "Engine/GameObject.h"
#include "Engine/Scene.h"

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
    if (m_speedInfluence)
        if (Character* character = m_character.Get()) character->SetMoveSpeedFactor(1.f);
    SelfDestroy();
}

void CharacterAction::SelfDestroy() {
    scene().Destroy(this);
}

void CharacterAction::LoadParameters(std::string_view file) {
    m_parameters = ActionParameters::Load(file);
}
