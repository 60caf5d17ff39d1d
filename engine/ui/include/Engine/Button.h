#pragma once
// A pressable element. A press clicks (raises onClick) only when the button can be pressed:
// its own interactable flag is on, it is active and enabled, and no group above forbids it.
// Pointers press it through the UI events (a press that begins and ends on it); input scripts
// press it by path.

#include "Engine/Component.h"
#include "Engine/Event.h"
#include "Engine/PointerEvents.h"

#include <string_view>

namespace Engine {

class GameObject;
class Scene;

class Button : public Component, public PointerClickHandler {
public:
    // The button's own flag.
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }
    // Whether a press would click now: own flag, active and enabled, groups allow.
    bool IsInteractable() const;

    // Raised by every click.
    Event<> onClick;
    // Raised by a click of any button, before its own onClick (the interface's tap sound).
    static Event<>& AnyClicked();
    // Clicks when the button can be pressed; returns whether it did.
    bool Press();

    void OnPointerClick(const PointerEventData& event) override;

    // Presses the button on the object at a path below root ("Content/Buy"; "" is root
    // itself). False, with a warning, when there is no object or no button there, or the
    // button cannot be pressed.
    static bool ClickByPath(const GameObject& root, std::string_view path);
    // The same from the scene root ("/Canvas/Menu/Play").
    static bool ClickByPath(const Scene& scene, std::string_view path);

    template <class V>
    void Visit(V& v) {
        v("interactable", m_interactable);
    }

private:
    bool m_interactable = true;
};

}  // namespace Engine
