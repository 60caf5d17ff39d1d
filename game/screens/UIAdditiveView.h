#pragma once
// The base of the views the game opens over the exclusive one (OpenViewAdditive) and closes by
// id (CloseView): the hire view, the rating view and the settings view. It behaves as a plain
// view; the type marks the kind.

#include "Varo/UI/UIView.h"

class UIAdditiveView : public Varo::UI::UIView {
public:
    void Open(const Varo::UI::ViewParameters& parameters) override { UIView::Open(parameters); }
    void CloseComplete() override { UIView::CloseComplete(); }

    template <class V>
    void Visit(V& v) {
        UIView::Visit(v);
    }
};
