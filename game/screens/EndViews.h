#pragma once
// The end-of-level screens: the success view's next-level button and the failed view's retry
// button complete the level through the game manager.

#include "Varo/UI/UIView.h"

namespace Varo::UI {

class SuccessView : public UIView {
public:
    void Initialize() override;
    void OnNextLevelButtonClick();

    template <class V>
    void Visit(V& v) {
        UIView::Visit(v);
    }

private:
    Engine::Connections m_buttons;  // its buttons' clicks
};

class FailedView : public UIView {
public:
    void Initialize() override;
    void OnRetryGameButtonClicked();

    template <class V>
    void Visit(V& v) {
        UIView::Visit(v);
    }

private:
    Engine::Connections m_buttons;  // its buttons' clicks
};

}  // namespace Varo::UI
