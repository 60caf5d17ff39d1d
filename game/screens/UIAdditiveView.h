#pragma once
// The base of the views the game opens over the exclusive one (OpenViewAdditive) and closes by
// id (CloseView): the hire view, the rating view and the settings view. It behaves as a plain
// view; the type marks the kind. Opening and closing one sounds as a pop-up does.

#include "Varo/FX/SoundManager.h"
#include "Varo/UI/UIView.h"

class UIAdditiveView : public Varo::UI::UIView {
public:
    void Open(const Varo::UI::ViewParameters& parameters) override {
        UIView::Open(parameters);
        if (auto* sounds = Varo::FX::SoundManager::Instance()) sounds->Play("popup_open");
    }
    void Close() override {
        UIView::Close();
        if (auto* sounds = Varo::FX::SoundManager::Instance()) sounds->Play("popup_close");
    }
    void CloseComplete() override { UIView::CloseComplete(); }

    template <class V>
    void Visit(V& v) {
        UIView::Visit(v);
    }
};
