/*
 * Turns game events into sound requests: Start connects the handlers, which act at once, except
 * for an ad reward. That one only sets a flag, and Update plays it when the ad mute is off. The
 * sound manager is fetched at each use, so without one the requests are dropped. OnDestroy drops
 * the connections, several of which capture this component.
 */
#include "screens/GameSounds.h"

#include "Corvane/Advertise/Ads.h"
#include "Engine/AudioEngine.h"
#include "Engine/Button.h"
#include "Engine/Time.h"
#include "Varo/Core/StateManager.h"
#include "Varo/FX/SoundManager.h"
#include "Varo/Inventory/InventoryManager.h"

namespace {

Varo::FX::SoundManager* Sounds() {
    return Varo::FX::SoundManager::Instance();
}

void Play(const char* id) {
    if (Varo::FX::SoundManager* sounds = Sounds()) sounds->Play(id);
}

}  // namespace

void GameSounds::Start() {
    auto keep = [this](auto& event, auto fn) { m_connections += event.Connect(std::move(fn)); };
    if (auto* states = Varo::Core::StateManager::Instance()) {
        keep(states->OnStateChanged, [this](const std::string& s) { OnStateChanged(s); });
        // Called by hand for the state already current, which a change event would not report.
        OnStateChanged(states->CurrentState());
    }
    if (auto* inventory = Varo::Inventory::InventoryManager::Instance()) {
        // The starting balance gives the first change something to compare with; otherwise a first
        // rise would be silent.
        m_balances["coin"] = inventory->GetCurrency("coin");
        keep(inventory->OnCurrencyChanged,
             [this](const std::string& id, int value) { OnCurrencyChanged(id, value); });
    }
    keep(Engine::Button::AnyClicked(), [] { Play("button_tap"); });
    auto& facade = Corvane::Advertise::Ads::Instance();
    keep(facade.OnRewardedAdUserRewarded,
         [this](const Corvane::Advertise::Reward&) { m_rewardPending = true; });
    const auto adShowing = [](bool showing) {
        return [showing] {
            if (Varo::FX::SoundManager* sounds = Sounds()) sounds->SetAdShowing(showing);
        };
    };
    keep(facade.OnInterstitialAdOpening, adShowing(true));
    keep(facade.OnRewardedAdOpening, adShowing(true));
    keep(facade.OnInterstitialAdClosed, adShowing(false));
    keep(facade.OnRewardedAdClosed, adShowing(false));
    keep(facade.OnRewardedAdFailedToShow, [](const std::string&) {
        if (Varo::FX::SoundManager* sounds = Sounds()) sounds->SetAdShowing(false);
    });
}

void GameSounds::Update() {
    if (!m_rewardPending) return;
    const auto* audio = Engine::AudioEngine::Current();
    // The flag stays set while the mute holds, so the reward is tried again on the next frame
    // rather than lost; two rewards before then sound once.
    if (audio && audio->IsMuted(Engine::AudioMute::Ad)) return;
    m_rewardPending = false;
    Play("ad_reward");
}

void GameSounds::OnDestroy() {
    m_connections.Clear();
}

void GameSounds::OnStateChanged(const std::string& state) {
    Varo::FX::SoundManager* sounds = Sounds();
    if (!sounds) return;
    if (state == "menu") sounds->PlayMusic("music_menu");
    if (state == "game") sounds->PlayMusic("music_game");
}

void GameSounds::OnCurrencyChanged(const std::string& id, int value) {
    if (id != "coin") return;
    const auto it = m_balances.find(id);
    const bool rose = it != m_balances.end() && value > it->second;
    // Stored even when the balance falls: 15 to 5 is silent, yet 5 to 8 then counts as a rise.
    m_balances[id] = value;
    if (!rose) return;
    Varo::FX::SoundManager* sounds = Sounds();
    if (sounds && sounds->LastPlayFrame("coin_collect") != Engine::Time::frameCount())
        sounds->Play("coin_wallet");
}
