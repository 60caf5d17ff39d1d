#pragma once
// Turns touches into pointer events on the UI (see PointerEvents.h): each frame, a touch that
// began sends a down to the handler above the topmost target under it; a touch that ended sends
// an up to the handler found at its press, then a click when the handler of clicks under the
// release point is the one under the press; a cancelled touch sends only the up. A mouse plays
// as finger 0, fed by the window (InputState.h). Add the system after the InputSystem, so that
// it reads the frame's input.

#include "Engine/Object.h"
#include "Engine/SceneSystem.h"

#include <glm/glm.hpp>

#include <vector>

namespace Engine {

class GameObject;
class Scene;
struct Touch;

class UIEventSystem : public SceneSystem {
public:
    SystemSlot Placement() const override { return SystemSlot::UIPointer; }
    explicit UIEventSystem(Scene& scene) : m_scene(scene) {}
    void OnPreUpdate() override;

    // Handles one touch of the frame (tests and OnPreUpdate).
    void HandleTouch(const Touch& touch);
    // Number of presses still held.
    std::size_t pressCount() const { return m_presses.size(); }

private:
    struct Press {
        int fingerId;
        glm::vec2 position;
        Handle<GameObject> up;
        Handle<GameObject> click;
    };

    Scene& m_scene;
    std::vector<Press> m_presses;
};

}  // namespace Engine
