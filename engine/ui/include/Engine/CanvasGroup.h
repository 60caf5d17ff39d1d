#pragma once
// Opacity, interactability and input blocking for an element and everything below it. The
// state that applies to an object combines its own groups with its ancestors': alphas
// multiply, and one group saying "not interactable" or "does not block" is enough. A group
// with ignoreParentGroups starts afresh from itself. Disabled group components count for
// nothing.

#include "Engine/Component.h"

namespace Engine {

class GameObject;

class CanvasGroup : public Component {
public:
    // 0 to 1; a stored value outside reads clamped, NaN as 0.
    float alpha() const;
    void SetAlpha(float alpha) { m_alpha = alpha; }
    // Buttons below can be pressed.
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }
    // Elements below are hit by pointers; when false, pointers reach what lies beneath.
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { m_blocksRaycasts = blocks; }
    bool ignoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore) { m_ignoreParentGroups = ignore; }

    template <class V>
    void Visit(V& v) {
        v("alpha", m_alpha);
        v("interactable", m_interactable);
        v("blocksRaycasts", m_blocksRaycasts);
        v("ignoreParentGroups", m_ignoreParentGroups);
    }

private:
    float m_alpha = 1.f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

struct GroupState {
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool operator==(const GroupState&) const = default;
};

// Applies the groups on one object over the state inherited from its parent.
GroupState ApplyGroups(const GameObject& object, GroupState inherited);
// The state that applies to an object, from its groups and its ancestors'.
GroupState EffectiveGroupState(const GameObject& object);
float EffectiveAlpha(const GameObject& object);
bool EffectiveInteractable(const GameObject& object);
bool EffectiveBlocksRaycasts(const GameObject& object);

}  // namespace Engine
