#pragma once
// The price label floating over a locked tile: a world-space canvas whose group fades the whole
// label, the amount's text and a coin icon (the image on the child "Icon").

#include "Engine/Canvas.h"
#include "Engine/CanvasGroup.h"
#include "Engine/Image.h"
#include "Engine/Label.h"
#include "Engine/Object.h"

class GroundPrice : public Engine::Component {
public:
    // Finds the group, the canvas, the text and the icon; called by the tile's Init.
    void Init();
    // Shows or hides the label; showing puts the group's alpha back to 1.
    void SetEnabled(bool enabled);
    // Writes the amount in decimal digits and shows the icon; with animate, punches the text.
    void SetPrice(int value, bool animate);
    // Fades the label in or out over 0.35 s; each does nothing when already there.
    void FadeIn();
    void FadeOut();

    bool IsDisplayed() const { return m_displayed; }
    Engine::Label* PriceText() const { return m_price.Get(); }

    template <class V>
    void Visit(V&) {}

private:
    void FadeTo(float alpha);

    Engine::Handle<Engine::CanvasGroup> m_group;
    Engine::Handle<Engine::Canvas> m_canvas;
    Engine::Handle<Engine::Label> m_price;
    Engine::Handle<Engine::Image> m_coinIcon;
    bool m_displayed = false;
};
