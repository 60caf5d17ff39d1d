/*
 * Finds the topmost UI object under a screen point. ScreenCanvases lists the canvases front to
 * back, Raycast turns the point into canvas units, and Visit searches one canvas's tree. The
 * handler and button lookups start from that hit and climb through its parents, because the part
 * that was hit, say a label, need not be the one that handles the press.
 */
#include "Engine/UIHitTest.h"

#include "Engine/Button.h"
#include "Engine/Canvas.h"
#include "Engine/CanvasGroup.h"
#include "Engine/Image.h"
#include "Engine/Label.h"
#include "Engine/Scene.h"
#include "Engine/UIFrame.h"

#include <algorithm>

namespace Engine::UIHitTest {

namespace {

bool IsTarget(const GameObject& go) {
    for (const auto& c : go.components()) {
        if (!c->enabled()) continue;
        // An Image or Label with its raycast target off does not end the search: another component
        // on the same object can still make it a target.
        if (const auto* image = ComponentCast<const Image>(c.get())) {
            if (image->raycastTarget()) return true;
        } else if (const auto* label = ComponentCast<const Label>(c.get())) {
            if (label->raycastTarget()) return true;
        } else if (ComponentCast<const Button>(c.get())) {
            return true;
        }
    }
    return false;
}

// Walks the tree from the top of the draw order down (children last to first, then the
// element itself), so the first hit is the topmost one.
GameObject* Visit(const GameObject& go, const UIFrame& frame, const GroupState& state,
                  const glm::vec2& point) {
    const auto& children = go.children();
    // Children are tried even when the point is outside this element's rectangle, so one that
    // sticks out of its parent can still be hit.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const GameObject& child = **it;
        if (!child.activeInHierarchy()) continue;
        if (GameObject* hit =
                Visit(child, ChildFrame(frame, child), ApplyGroups(child, state), point))
            return hit;
    }
    // This state covers the element alone; each child was visited with its own from ApplyGroups.
    if (state.blocksRaycasts && frame.CanvasRect().Contains(point) && IsTarget(go))
        return const_cast<GameObject*>(&go);
    return nullptr;
}

bool IsRootCanvasObject(const GameObject& go) {
    const Canvas* canvas = go.GetComponent<Canvas>();
    return canvas && canvas->isRootCanvas();
}

// The search ends at the first object found holding a Button. If none of its buttons is
// interactable the result is null, not a button further up.
Button* PressableButton(GameObject* hit) {
    GameObject* holder = FindHandlerObject<Button>(hit);
    if (!holder) return nullptr;
    std::vector<Button*> buttons;
    HandlersOn(*holder, buttons);
    for (Button* b : buttons)
        if (b->IsInteractable()) return b;
    return nullptr;
}

}  // namespace

GameObject* Raycast(const Canvas& canvas, const glm::vec2& screenPoint) {
    if (!canvas.isActiveAndEnabled() || canvas.space() != CanvasSpace::Screen ||
        !canvas.isRootCanvas())
        return nullptr;
    const GameObject& root = canvas.gameObject();
    const GameObject* parent = root.parent();
    // Visit expects a state with the object's own groups already applied, so those above the
    // canvas and on it are gathered here.
    const GroupState state =
        ApplyGroups(root, parent ? EffectiveGroupState(*parent) : GroupState{});
    // With a scale factor of 2, screen point (200, 100) becomes (100, 50).
    return Visit(root, FrameOf(root), state, screenPoint / canvas.scaleFactor());
}

GameObject* Raycast(const Scene& scene, const glm::vec2& screenPoint) {
    for (Canvas* canvas : ScreenCanvases(scene))
        if (GameObject* hit = Raycast(*canvas, screenPoint)) return hit;
    return nullptr;
}

bool IsPointerOverUI(const Scene& scene, const glm::vec2& screenPoint) {
    return Raycast(scene, screenPoint) != nullptr;
}

GameObject* FindHandlerObject(GameObject* hit, bool (*has)(const GameObject&)) {
    for (GameObject* go = hit; go; go = go->parent()) {
        if (has(*go)) return go;
        // The root canvas object is itself tested before the climb stops.
        if (IsRootCanvasObject(*go)) break;
    }
    return nullptr;
}

Button* ButtonAt(const Canvas& canvas, const glm::vec2& screenPoint) {
    return PressableButton(Raycast(canvas, screenPoint));
}

Button* ButtonAt(const Scene& scene, const glm::vec2& screenPoint) {
    return PressableButton(Raycast(scene, screenPoint));
}

std::vector<Canvas*> ScreenCanvases(const Scene& scene) {
    std::vector<Canvas*> canvases = scene.FindObjectsOfType<Canvas>();
    std::erase_if(canvases, [](const Canvas* c) {
        return !c->enabled() || c->space() != CanvasSpace::Screen || !c->isRootCanvas();
    });
    // Later in the hierarchy is on top among equal orders.
    std::reverse(canvases.begin(), canvases.end());
    // The sort must be stable, or it could undo the reversal among equal orders.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder() > b->sortingOrder();
    });
    return canvases;
}

}  // namespace Engine::UIHitTest
