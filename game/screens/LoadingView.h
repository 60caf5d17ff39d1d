#pragma once
// The loading screen and the black veil. The veil covers the screen from the first frame and
// goes away for good once the loading view has finished fading in; the view's label cycles
// through the "screen.loading" text with no, one, two and three dots, every 0.5 s of game time,
// while the view is open.
//
// A close asked for before the view has fully faded in waits for it, so that the veil, which
// goes when the view is fully shown, never cuts straight to the menu. It holds the menu back
// no longer than that: a boot that is done is not kept waiting.

#include "Engine/CanvasGroup.h"
#include "Engine/GameObject.h"
#include "Engine/Image.h"
#include "Engine/Label.h"
#include "Varo/UI/UIView.h"

#include <string>

// The full-screen veil: opaque from its creation step.
class BlackVeil : public Engine::Component {
public:
    void Awake() override;

    template <class V>
    void Visit(V&) {}
};

namespace Varo::UI {

class LoadingView : public UIView {
public:
    static constexpr const char* c_dotsSequence = "Dots";
    static constexpr float c_dotSeconds = 0.5f;

    void Initialize() override;
    void Open(const ViewParameters& parameters) override;
    void Close() override;
    void OpenComplete() override;
    void Update() override;
    // True while a close waits for the view to have faded in.
    bool CloseRequested() const { return m_closeRequested; }

    // The label's text with that many dots (0 to 3).
    static std::string DotsText(const std::string& text, int dots);

    Engine::Label* LoadingLabel() const { return m_loading.Get(); }
    // The veil while it covers the screen; none once it has gone.
    const Engine::Image* Veil() const {
        const Engine::Image* veil = m_blackVeil.Get();
        return veil && veil->gameObject().activeSelf() ? veil : nullptr;
    }

    template <class V>
    void Visit(V& v) {
        UIView::Visit(v);
        v("m_blackVeil", m_blackVeil);
    }

private:
    Engine::Sequence Dots();
    void HideVeil();

    Engine::Handle<Engine::Image> m_blackVeil;
    Engine::Handle<Engine::Label> m_loading;
    bool m_openCompleted = false;
    bool m_closeRequested = false;
};

}  // namespace Varo::UI
