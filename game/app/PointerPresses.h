#pragma once
// Pointer presses on the world: each touch (the mouse plays as finger 0) that begins this
// frame is ray-cast from the main camera through its screen point, and every component of the
// object whose collider is hit first (triggers included) hears OnMouseDown. A scene without a
// camera or without physics has nothing to press on.
//
// Add it after the InputSystem, so that it reads the frame's touches.

#include "Engine/SceneSystem.h"

#include <glm/glm.hpp>

namespace Engine {
class GameObject;
class Scene;
}  // namespace Engine

class PointerPresses : public Engine::SceneSystem {
public:
    Engine::SystemSlot Placement() const override { return Engine::SystemSlot::WorldPointer; }
    explicit PointerPresses(Engine::Scene& scene) : m_scene(scene) {}
    void OnPreUpdate() override;

    // Ray-casts one screen point (pixels, origin bottom-left) and dispatches the press; returns
    // the object pressed, or none.
    Engine::GameObject* Press(const glm::vec2& screen);

private:
    Engine::Scene& m_scene;
};
