#pragma once
// The player takes items from a resource stack: after StartDelay the gauge over the player
// fills over Interval seconds; when full, one item of the stack's content goes onto the
// carried stack, the gauge hides for 0.3 s and fills again. Leaving the zone loses a partial
// fill.

#include "Engine/Object.h"
#include "characters/CharacterAction.h"

class CharacterStack;

class StackAction : public CharacterAction {
public:
    static constexpr float c_pauseAfterItem = 0.3f;  // seconds

    void Init() override;
    void Execute(Engine::Object* param) override;
    void Complete() override;

    template <class V>
    void Visit(V& v) {
        CharacterAction::Visit(v);
    }

private:
    Engine::Sequence Stacking();

    Engine::Handle<CharacterStack> m_stack;
};
