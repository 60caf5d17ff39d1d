#pragma once
// Advances the input facade once per frame, before Update (the scene's pre-update step). Add it
// to the scene before systems that read input in their own pre-update step (the UI events).

#include "Engine/SceneSystem.h"

namespace Engine {

class InputSystem : public SceneSystem {
public:
    SystemSlot Placement() const override { return SystemSlot::Input; }
    void OnPreUpdate() override;
};

}  // namespace Engine
