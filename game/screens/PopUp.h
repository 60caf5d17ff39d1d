#pragma once
// A pop-up panel inside a view: an optional title ("Title") and text ("Text"), an appear and a
// disappear animation ("appearPopUp", "disappearPopUp" states of the Animator on its object,
// when it has one; the panel also springs in from a smaller scale on real time), and the events
// its view listens to. The events are raised at once by Open and Close, not at the end of the
// animations.

#include "Engine/Event.h"
#include "Engine/Label.h"
#include "Engine/Object.h"

#include <string>

namespace Varo::UI {

class PopUp : public Engine::Component {
public:
    static constexpr const char* c_appearState = "appearPopUp";
    static constexpr const char* c_disappearState = "disappearPopUp";

    Engine::Event<> OnOpenComplete;
    Engine::Event<> OnCloseComplete;

    void Awake() override;

    virtual void SetTitle(const std::string& title);
    virtual void SetMessage(const std::string& message);
    virtual void Open();
    virtual void Close();
    // The close button's handler.
    void OnCloseButtonCliked() { Close(); }

    Engine::Label* Title() const { return m_title.Get(); }
    Engine::Label* Content() const { return m_content.Get(); }

    template <class V>
    void Visit(V&) {}

protected:
    // Finds the parts once. A pop-up whose view has never been shown has not been created
    // yet, so its setters find them on first use as well.
    void FindParts();

    bool m_partsFound = false;
    Engine::Handle<Engine::Label> m_title;
    Engine::Handle<Engine::Label> m_content;

private:
    Engine::Connection m_closeClick;
};

}  // namespace Varo::UI
