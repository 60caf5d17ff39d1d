/*
 * Pointer clicks and scripted clicks by path both end in Press, so the same test guards them and
 * the same two events follow. Only the path route logs why a click failed.
 */
#include "Engine/Button.h"

#include "Engine/CanvasGroup.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Scene.h"

#include <string>

namespace Engine {

namespace {

bool PressAt(GameObject* object, std::string_view path) {
    const std::string quoted = "\"" + std::string(path) + "\"";
    if (!object) {
        Log::Warning("UI click: no object at " + quoted);
        return false;
    }
    Button* button = object->GetComponent<Button>();
    if (!button) {
        Log::Warning("UI click: no button at " + quoted);
        return false;
    }
    if (!button->Press()) {
        Log::Warning("UI click: the button at " + quoted + " cannot be pressed");
        return false;
    }
    return true;
}

}  // namespace

bool Button::IsInteractable() const {
    // The group state, which depends on the ancestors too, is worked out only when the button's
    // own checks pass.
    return m_interactable && isActiveAndEnabled() && EffectiveInteractable(gameObject());
}

Event<>& Button::AnyClicked() {
    static Event<> event;
    return event;
}

bool Button::Press() {
    // Tested once, before both events: an AnyClicked listener that turns this button's flag off
    // does not stop its onClick.
    if (!IsInteractable()) return false;
    AnyClicked().Raise();
    onClick.Raise();
    return true;
}

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

bool Button::ClickByPath(const GameObject& root, std::string_view path) {
    // An empty path skips the child lookup and presses root's own button.
    GameObject* target = path.empty() ? const_cast<GameObject*>(&root) : root.FindChild(path);
    return PressAt(target, path);
}

bool Button::ClickByPath(const Scene& scene, std::string_view path) {
    return PressAt(scene.Find(path), path);
}

}  // namespace Engine
