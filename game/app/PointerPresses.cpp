/*
 * Turns touches into OnMouseDown calls. The pre-update pass hands each new touch's position to
 * Press, which can also be called directly and looks up the camera and the physics afresh every
 * time.
 */
#include "app/PointerPresses.h"

#include "Engine/Camera.h"
#include "Engine/Collider.h"
#include "Engine/GameObject.h"
#include "Engine/Input.h"
#include "Engine/Object.h"
#include "Engine/PhysicsSystem.h"
#include "Engine/Scene.h"

#include <vector>

void PointerPresses::OnPreUpdate() {
    // Only the Began phase counts, so a finger held down for 30 frames gives one press.
    for (const Engine::Touch& touch : Engine::Input::touches())
        if (touch.phase == Engine::TouchPhase::Began) Press(touch.position);
}

Engine::GameObject* PointerPresses::Press(const glm::vec2& screen) {
    const Engine::Camera* camera = Engine::Camera::FindMain(m_scene);
    Engine::PhysicsSystem* physics = Engine::PhysicsSystem::Of(m_scene);
    if (!camera || !physics) return nullptr;
    const Engine::Camera::Ray ray = camera->ScreenPointToRay(screen);
    // The camera's far clip plane and culling mask bound the ray, so a press reaches no further
    // than the view.
    const auto hit = physics->Raycast(ray.origin, ray.direction, camera->farClipPlane(),
                                      camera->cullingMask(), true);
    if (!hit || !hit->collider) return nullptr;
    Engine::GameObject& pressed = hit->collider->gameObject();
    // A handler may add or remove components: tell the ones there at the press that are still
    // there when their turn comes.
    std::vector<Engine::Handle<Engine::Component>> listeners;
    for (const auto& component : pressed.components())
        listeners.emplace_back(component.get());
    // The enabled state is asked at each turn, so a component switched off by an earlier handler
    // hears nothing.
    for (const auto& listener : listeners)
        if (Engine::Component* component = listener.Get();
            component && component->isActiveAndEnabled())
            component->OnMouseDown();
    return &pressed;
}
