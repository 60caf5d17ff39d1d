/*
 * Turns a press into a request for a rewarded ad, and the reward that follows into special time.
 * The two halves meet in m_pending: a press sets it, and the first reward event after that clears
 * it.
 */
#include "screens/RewardedTimeButton.h"

#include "Engine/Button.h"
#include "Engine/GameObject.h"
#include "demand/CharactersManager.h"
#include "flow/AdManager.h"

void RewardedTimeButton::Start() {
    if (auto* button = gameObject().GetComponent<Engine::Button>())
        m_clickListener = button->onClick.Subscribe([this] { OnPressed(); });
    if (AdManager* ads = AdManager::Instance())
        m_rewardListener = ads->OnRewardReceived.Subscribe([this] { OnRewardReceived(); });
}

void RewardedTimeButton::OnDestroy() {
    if (auto* button = gameObject().GetComponent<Engine::Button>())
        button->onClick.Unsubscribe(m_clickListener);
    if (AdManager* ads = AdManager::Instance()) ads->OnRewardReceived.Unsubscribe(m_rewardListener);
}

void RewardedTimeButton::OnPressed() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    // Set before the call, so that a reward raised from inside ShowRewarded would still count.
    m_pending = true;
    ads->ShowRewarded();
}

void RewardedTimeButton::OnRewardReceived() {
    if (!m_pending) return;
    // Further reward events add nothing until the next press.
    m_pending = false;
    if (CharactersManager* characters = CharactersManager::Instance()) characters->AddSpecialTime();
}
