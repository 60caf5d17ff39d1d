#pragma once
// The interface as the game flow sees it (IGameViews): the view manager's additive views, a
// view's state, the game view's fade and the localizer's texts. One per scene, beside the view
// manager.

#include "Engine/Component.h"
#include "flow/IGameViews.h"

class GameViews : public Engine::Component, public IGameViews {
public:
    void OpenViewAdditive(const std::string& viewId, const std::string& parameters) override;
    bool IsViewActive(const std::string& viewId) const override;
    void FadeView(const std::string& viewId, float alpha, float seconds) override;
    std::string Localize(const std::string& key) const override;

    template <class V>
    void Visit(V&) {}
};
