/*
 * Opens the settings, or the view named by a button's own field, and runs the settings pop-up.
 * SettingsView opens the pop-up found among its children and stops time; the pop-up's
 * OnCloseComplete leads back to the view, which closes itself and restarts time. Inside the
 * pop-up, Open puts the stored choices on the switches, and later toggles go out to the sound and
 * haptic managers and the save. Toggle events that come before the first Open are ignored.
 */
#include "screens/SettingsView.h"

#include "Engine/Log.h"
#include "Engine/Time.h"
#include "Platform/UrlOpener.h"
#include "Varo/Core/SaveManager.h"
#include "Varo/FX/HapticManager.h"
#include "Varo/FX/SoundManager.h"
#include "Varo/UI/UIManager.h"
#include "screens/UIBindings.h"

void SettingsButton::Awake() {
    m_buttons += BindButton(gameObject(), "", [this] { OnSettingsButtonClicked(); });
}

void SettingsButton::OnSettingsButtonClicked() {
    if (auto* ui = Varo::UI::UIManager::Instance()) ui->OpenViewAdditive("settings", {});
}

void OpenViewButton::Awake() {
    m_buttons += BindButton(gameObject(), "", [this] { OnClicked(); });
}

void OpenViewButton::OnClicked() {
    if (auto* ui = Varo::UI::UIManager::Instance()) ui->OpenViewAdditive(m_viewId, {});
}

namespace Varo::UI {

void SettingsPopUp::Awake() {
    // Binds the close button, whose handler raises the OnCloseComplete that SettingsView waits
    // for.
    PopUp::Awake();
    Engine::GameObject& root = gameObject();
    if (Engine::GameObject* row = root.FindChild("Content/SoundToggle")) {
        m_soundToggle = row->GetComponentInChildren<ToggleButton>(true);
        if (ToggleButton* toggle = m_soundToggle.Get())
            m_connections += toggle->OnToggleChanged.Connect(this, &SettingsPopUp::OnSoundToggled);
        // The flag only hides the row; the switch stays connected and is still refreshed by Open.
        row->SetActive(m_hasSoundButton);
    }
    if (Engine::GameObject* row = root.FindChild("Content/HapticsToggle")) {
        m_hapticsToggle = row->GetComponentInChildren<ToggleButton>(true);
        if (ToggleButton* toggle = m_hapticsToggle.Get())
            m_connections +=
                toggle->OnToggleChanged.Connect(this, &SettingsPopUp::OnHapticsToggled);
        row->SetActive(m_hasHapticsButton);
    }
    if (Engine::GameObject* row = root.FindChild("Content/SupportButton")) {
        row->SetActive(!m_supportURL.empty());
        m_buttons += BindButton(*row, "", [this] { OnContactSupportClicked(); });
    }
    if (Engine::GameObject* row = root.FindChild("Content/RestoreButton")) row->SetActive(false);
    if (Engine::GameObject* row = root.FindChild("Content/ConsentButton")) row->SetActive(false);
}

void SettingsPopUp::Open() {
    PopUp::Open();
    RefreshToggles();
}

void SettingsPopUp::RefreshToggles() {
    // Set before the switches are touched, so the events raised by the SetSelected calls below are
    // obeyed. With haptics stored as false, SetSelected(false) leads to OnHapticsToggled(false),
    // which turns the haptic manager off and saves the same false again.
    m_refreshed = true;
    auto* save = Core::SaveManager::Instance();
    if (ToggleButton* toggle = m_soundToggle.Get(); save && toggle)
        toggle->SetSelected(save->GetSoundEnabled());
    ToggleButton* toggle = m_hapticsToggle.Get();
    if (save && toggle) toggle->SetSelected(save->GetHapticsEnabled());
}

void SettingsPopUp::OnSoundToggled(bool enabled) {
    if (!m_refreshed) return;
    if (auto* sounds = FX::SoundManager::Instance()) {
        sounds->SetSoundEnabled(enabled);  // stores it too
    } else if (auto* save = Core::SaveManager::Instance()) {
        // Without a sound manager the choice still has to reach the save.
        save->SetSoundEnabled(enabled);
    }
}

void SettingsPopUp::OnHapticsToggled(bool enabled) {
    if (!m_refreshed) return;
    // The manager and the save are told separately here, so the choice is stored even when there
    // is no haptic manager.
    if (auto* haptics = FX::HapticManager::Instance()) haptics->SetHapticsActive(enabled);
    if (auto* save = Core::SaveManager::Instance()) save->SetHapticsEnabled(enabled);
}

// The address comes from the scene: the opener takes only an http or https address, as one
// argument, without a shell, and logs what it opens or why it will not.
void SettingsPopUp::OnContactSupportClicked() {
    if (m_supportURL.empty()) return;
    Platform::UrlOpener::OpenURL(m_supportURL);
}

void SettingsPopUp::OnRemoveConsentClicked() {
    Engine::Log::Warning("Consent removal not implemented");
}

void SettingsView::Awake() {
    UIAdditiveView::Awake();
    m_popup = gameObject().GetComponentInChildren<SettingsPopUp>(true);
    // Connected once here and not in Open, so reopening the view does not add a second handler.
    if (SettingsPopUp* popup = m_popup.Get())
        m_connections += popup->OnCloseComplete.Connect(this, &SettingsView::OnPopupClosed);
}

void SettingsView::Open(const ViewParameters& parameters) {
    UIAdditiveView::Open(parameters);
    // The panel's spring runs on real time, so it plays on although the time scale drops to 0
    // right after.
    if (SettingsPopUp* popup = m_popup.Get()) popup->Open();
    if (m_PauseTimeScale) Engine::Time::SetTimeScale(0.f);
}

void SettingsView::OnPopupClosed() {
    Close();
    if (m_PauseTimeScale) Engine::Time::SetTimeScale(1.f);
}

}  // namespace Varo::UI
