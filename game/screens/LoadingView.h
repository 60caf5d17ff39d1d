#pragma once
// The loading screen and the black veil. The veil covers the screen from the first frame and
// goes away for good once the loading view has finished fading in; the view's label cycles
// through the "screen.loading" text with no, one, two and three dots, every 0.5 s of game time,
// while the view is open.

#include "Engine/CanvasGroup.h"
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

    // The label's text with that many dots (0 to 3).
    static std::string DotsText(const std::string& text, int dots);

    Engine::Label* LoadingLabel() const { return m_loading.Get(); }

    template <class V>
    void Visit(V& v) {
        UIView::Visit(v);
        v("m_blackVeil", m_blackVeil);
    }

private:
    Engine::Sequence Dots();

    Engine::Handle<Engine::Image> m_blackVeil;
    Engine::Handle<Engine::Label> m_loading;
};

}  // namespace Varo::UI
