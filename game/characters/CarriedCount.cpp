#include "characters/CarriedCount.h"

#include "characters/Character.h"
#include "characters/CharacterStack.h"

std::string CarriedCount::Text(int height, int max) {
    if (height <= 0) return {};
    return max > 0 && height >= max ? "MAX" : std::to_string(height);
}

void CarriedCount::Start() {
    // The stack component itself: the character hands out its own only once it is set up.
    if (const Character* character = gameObject().GetComponentInParent<Character>())
        m_stack = character->gameObject().GetComponent<CharacterStack>();
    m_count = gameObject().FindChild("Count");
    if (Engine::GameObject* count = m_count.Get()) {
        m_label = count->GetComponentInChildren<Engine::Label>(true);
        count->SetActive(false);
    }
}

void CarriedCount::Update() {
    const CharacterStack* stack = m_stack.Get();
    Engine::GameObject* count = m_count.Get();
    if (!stack || !count) return;
    const int height = stack->StackHeight();
    const int max = stack->MaxStackSize();
    if (height == m_shownHeight && max == m_shownMax) return;
    m_shownHeight = height;
    m_shownMax = max;
    if (count->activeSelf() != (height > 0)) count->SetActive(height > 0);
    if (Engine::Label* label = m_label.Get()) {
        label->SetText(Text(height, max));
        // Full: the warm colour of a stack that takes nothing more.
        label->SetColor(max > 0 && height >= max ? Engine::Color{1.f, 0.84f, 0.29f, 1.f}
                                                 : Engine::Color::White());
    }
}
