#pragma once
// A short notice ("message"): opened additively with its text as the parameters (a
// std::string), shown for m_displayTime seconds of game time from its pop-up's opening, then
// closed. Opening it again while it shows replaces the text and restarts the full time.

#include "Engine/Event.h"
#include "Varo/UI/UIView.h"
#include "screens/PopUp.h"

#include <string>

namespace Varo::UI {

class MessageView : public UIView {
public:
    // Shows a text in the "message" view: opened additively when it is closed, opened again
    // (new text, full display time) when it shows already, since the manager leaves a view
    // that is open alone.
    static void Show(const std::string& text);

    void Initialize() override;
    void Open(const ViewParameters& parameters) override;
    void Close() override;
    void Update() override;

    PopUp* Popup() const { return m_popup.Get(); }
    // True while an automatic close is due.
    bool CloseScheduled() const { return m_closeDue; }

    template <class V>
    void Visit(V& v) {
        UIView::Visit(v);
        v("m_displayTime", m_displayTime);
    }

private:
    void OnPopupOpened();

    float m_displayTime = 3.f;  // game seconds
    Engine::Handle<PopUp> m_popup;
    bool m_closeDue = false;
    double m_closeAt = 0.0;             // game time of the automatic close
    Engine::Connections m_connections;  // to the events this listens to
};

}  // namespace Varo::UI
