#pragma once
// What a pointer at a screen point touches in the UI. Raycast targets are active elements with
// an enabled Image or Label whose raycastTarget is on, or with an enabled Button; their
// rectangle must hold the point and their groups must block raycasts (a group that does not
// lets the point through to what lies beneath). Draw order is hierarchy order: a child covers
// its parent, a later sibling an earlier one. Across screen-space root canvases, a higher
// sortingOrder is on top, then the later canvas in the hierarchy.

#include "Engine/GameObject.h"

#include <glm/glm.hpp>

#include <vector>

namespace Engine {

class Button;
class Canvas;
class Scene;

namespace UIHitTest {

// Returns the topmost raycast target of one screen-space root canvas under a screen point,
// or none (also for a world-space, nested, inactive or disabled canvas).
GameObject* Raycast(const Canvas& canvas, const glm::vec2& screenPoint);
// Returns the topmost raycast target of the scene's screen-space canvases, or none.
GameObject* Raycast(const Scene& scene, const glm::vec2& screenPoint);
// Returns whether a pointer at that point is over some raycast target.
bool IsPointerOverUI(const Scene& scene, const glm::vec2& screenPoint);

// Returns the nearest object from `hit` upwards, up to its root canvas, that carries an
// active and enabled component of type H (a handler interface or a component type).
GameObject* FindHandlerObject(GameObject* hit, bool (*has)(const GameObject&));
template <class H>
GameObject* FindHandlerObject(GameObject* hit) {
    return FindHandlerObject(hit, [](const GameObject& go) {
        for (const auto& c : go.components())
            if (c->isActiveAndEnabled() && ComponentCast<H>(c.get())) return true;
        return false;
    });
}
// Collects the active and enabled components of type H on an object.
template <class H>
void HandlersOn(const GameObject& go, std::vector<H*>& out) {
    for (const auto& c : go.components())
        if (c->isActiveAndEnabled())
            if (auto* h = ComponentCast<H>(c.get())) out.push_back(h);
}

// Returns the button a press at that point would click: the nearest button above the
// topmost target, if it can be pressed; none otherwise (a button that cannot be pressed
// still covers what lies beneath it).
Button* ButtonAt(const Canvas& canvas, const glm::vec2& screenPoint);
Button* ButtonAt(const Scene& scene, const glm::vec2& screenPoint);

// The scene's screen-space root canvases that are active and enabled, topmost first.
std::vector<Canvas*> ScreenCanvases(const Scene& scene);

}  // namespace UIHitTest
}  // namespace Engine
