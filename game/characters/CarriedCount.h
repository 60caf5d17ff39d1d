#pragma once
// The count of items a character carries, over its head (the child "Count" of the character's
// world canvas, with its "Label"): hidden with empty hands, the number while the stack has
// room, "MAX" once it is full.

#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/Label.h"
#include "Engine/Object.h"

#include <string>

class CharacterStack;

class CarriedCount : public Engine::Component {
public:
    // What the count reads for a stack of `height` items out of `max`: empty for none.
    static std::string Text(int height, int max);

    void Start() override;
    void Update() override;

private:
    Engine::Handle<CharacterStack> m_stack;
    Engine::Handle<Engine::GameObject> m_count;
    Engine::Handle<Engine::Label> m_label;
    int m_shownHeight = -1;
    int m_shownMax = -1;
};
