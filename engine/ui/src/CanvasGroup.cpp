/*
 * Combines the canvas groups on an object and its ancestors into one state. EffectiveGroupState
 * recurses to the top of the hierarchy first, and ApplyGroups then folds in each object's enabled
 * groups on the way down.
 */
#include "Engine/CanvasGroup.h"

#include "Engine/GameObject.h"

#include <algorithm>
#include <cmath>

namespace Engine {

float CanvasGroup::alpha() const {
    if (std::isnan(m_alpha)) return 0.f;
    return std::clamp(m_alpha, 0.f, 1.f);
}

GroupState ApplyGroups(const GameObject& object, GroupState state) {
    for (const auto& c : object.components()) {
        const auto* g = ComponentCast<const CanvasGroup>(c.get());
        if (!g || !g->enabled()) continue;
        // Drops what was gathered so far, and comes first so that this group's own values still
        // count.
        if (g->ignoreParentGroups()) state = GroupState{};
        // Alphas multiply down the chain: 0.5 above and 0.8 here give 0.4.
        state.alpha *= g->alpha();
        state.interactable = state.interactable && g->interactable();
        state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts();
    }
    return state;
}

GroupState EffectiveGroupState(const GameObject& object) {
    const GameObject* parent = object.parent();
    return ApplyGroups(object, parent ? EffectiveGroupState(*parent) : GroupState{});
}

float EffectiveAlpha(const GameObject& object) {
    return EffectiveGroupState(object).alpha;
}
bool EffectiveInteractable(const GameObject& object) {
    return EffectiveGroupState(object).interactable;
}
bool EffectiveBlocksRaycasts(const GameObject& object) {
    return EffectiveGroupState(object).blocksRaycasts;
}

}  // namespace Engine
