/*
 * Shows a timed notice through a pop-up. Open hands the text to the pop-up, whose open event
 * reaches OnPopupOpened and sets the due time; Update compares that with game time and calls
 * Close, which clears the due flag and closes both pop-up and view.
 */
#include "screens/MessageView.h"

#include "Engine/GameObject.h"
#include "Engine/Time.h"
#include "Varo/FX/SoundManager.h"
#include "Varo/UI/UIManager.h"

namespace Varo::UI {

void MessageView::Show(const std::string& text) {
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    auto* view = dynamic_cast<MessageView*>(ui->GetView("message"));
    if (view && view->IsOpened() && !view->IsClosing())
        view->Open(text);
    else
        ui->OpenViewAdditive("message", text);
}

void MessageView::Initialize() {
    UIView::Initialize();
    m_popup = gameObject().GetComponentInChildren<PopUp>(true);
    if (PopUp* popup = m_popup.Get())
        m_connections += popup->OnOpenComplete.Connect(this, &MessageView::OnPopupOpened);
}

void MessageView::Open(const ViewParameters& parameters) {
    // Cleared before the pop-up opens, since that call may already set it again through
    // OnPopupOpened.
    m_closeDue = false;
    if (PopUp* popup = m_popup.Get()) {
        // Parameters that hold anything but a std::string leave the pop-up's message as it was.
        if (const auto* text = std::any_cast<std::string>(&parameters)) popup->SetMessage(*text);
        popup->Open();
    }
    UIView::Open(parameters);
    if (auto* sounds = FX::SoundManager::Instance()) sounds->Play("popup_open");
}

void MessageView::Close() {
    m_closeDue = false;
    if (PopUp* popup = m_popup.Get()) popup->Close();
    UIView::Close();
    if (auto* sounds = FX::SoundManager::Instance()) sounds->Play("popup_close");
}

// The pop-up reports its opening from inside Open, possibly before the panel is active, so the
// close is a due time checked each frame rather than a sequence.
void MessageView::OnPopupOpened() {
    m_closeDue = true;
    m_closeAt = Engine::Time::time() + m_displayTime;
}

void MessageView::Update() {
    // With a display time of 3 s, a pop-up opened at 10.0 closes on the first frame at or past
    // 13.0; the tiny margin absorbs rounding.
    if (m_closeDue && Engine::Time::time() + 1e-9 >= m_closeAt) Close();
}

}  // namespace Varo::UI
