/*
 * Turns a button press into a rewarded-ad request, and the granted reward into special time. The
 * ticket from ShowRewarded ties the control to its own request: Pending compares it with the ad
 * manager's, a reward resets it to 0, and destruction cancels it.
 */
#include "screens/RewardedTimeButton.h"

#include "Engine/Button.h"
#include "Engine/GameObject.h"
#include "demand/CharactersManager.h"
#include "flow/AdManager.h"

void RewardedTimeButton::Start() {
    if (auto* button = gameObject().GetComponent<Engine::Button>())
        m_click = button->onClick.Connect([this] { OnPressed(); });
}

void RewardedTimeButton::OnDestroy() {
    m_click.Disconnect();
    if (AdManager* ads = AdManager::Instance()) ads->CancelRewarded(m_ticket);
    m_ticket = 0;
}

bool RewardedTimeButton::Pending() const {
    const AdManager* ads = AdManager::Instance();
    return ads && m_ticket != 0 && ads->PendingRewardTicket() == m_ticket;
}

void RewardedTimeButton::OnPressed() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    // The reward can arrive after this control is gone, so the callback holds a handle and checks
    // it instead of capturing this.
    Engine::Handle<RewardedTimeButton> self = this;
    m_ticket = ads->ShowRewarded([self] {
        if (RewardedTimeButton* me = self.Get()) me->OnRewardReceived();
    });
}

void RewardedTimeButton::OnRewardReceived() {
    m_ticket = 0;
    if (CharactersManager* characters = CharactersManager::Instance()) characters->AddSpecialTime();
}
