#pragma once
// The player takes items from a resource stack: after StartDelay the gauge over the player
// fills over Interval seconds; when full, one item of the stack's content goes onto the
// carried stack, the gauge hides for PauseAfterItem seconds and fills again. Leaving the zone
// loses a partial fill. A character that takes no more items (a worker at its capacity) waits
// with the gauge hidden.

#include "Engine/Object.h"
#include "characters/CharacterAction.h"

class CharacterStack;

class StackAction : public CharacterAction {
public:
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
