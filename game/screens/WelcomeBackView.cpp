/*
 * Takes the coins earned while away from measurement to payout. WelcomeBack reacts to state
 * changes: "menu" prepares a grant in the save, and "game" opens the view only if that grant holds
 * coins. The view keeps no copy of the grant: Open reads it for display, and Collect lets
 * IdleGrant pay it from the save. Both buttons end in Collect, with 1 or 2 as multiplier, the
 * double button only once its ad rewards.
 */
#include "screens/WelcomeBackView.h"

#include "Corvane/Localize/Localizer.h"
#include "Engine/GameObject.h"
#include "Varo/Core/SaveManager.h"
#include "Varo/Core/StateManager.h"
#include "Varo/FX/HapticManager.h"
#include "Varo/FX/SoundManager.h"
#include "Varo/Inventory/InventoryManager.h"
#include "Varo/UI/UIManager.h"
#include "demand/AIManager.h"
#include "flow/AdManager.h"
#include "flow/ConstantKeys.h"
#include "flow/GameManager.h"
#include "flow/IdleGrant.h"
#include "flow/RemoteConfigManager.h"
#include "screens/UIBindings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

using Corvane::Localize::Localizer;
using Varo::Core::SaveManager;

namespace Varo::UI {

void WelcomeBackView::Initialize() {
    UIAdditiveView::Initialize();
    m_awayValue = ComponentAt<Engine::Label>(gameObject(), "Popup/AwayValue");
    m_coinsValue = ComponentAt<Engine::Label>(gameObject(), "Popup/Coins/Value");
    m_cappedNote = gameObject().FindChild("Popup/Capped");
    m_buttons += BindButton(gameObject(), "Popup/CollectButton", [this] { OnCollectClicked(); });
    m_buttons += BindButton(gameObject(), "Popup/DoubleButton", [this] { OnDoubleClicked(); });
}

void WelcomeBackView::OnDestroy() {
    CancelDouble();
}

// Zero in m_doubleTicket means that no ad request of this view is outstanding.
void WelcomeBackView::CancelDouble() {
    if (AdManager* ads = AdManager::Instance()) ads->CancelRewarded(m_doubleTicket);
    m_doubleTicket = 0;
}

bool WelcomeBackView::DoublePending() const {
    const AdManager* ads = AdManager::Instance();
    return ads && m_doubleTicket != 0 && ads->PendingRewardTicket() == m_doubleTicket;
}

void WelcomeBackView::OnDoubleClicked() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    // The callback holds a handle rather than a raw this, because the ad can outlast the view; a
    // reward that comes after the view is gone then finds null and does nothing.
    Engine::Handle<WelcomeBackView> self = this;
    m_doubleTicket = ads->ShowRewarded([self] {
        if (WelcomeBackView* me = self.Get()) me->OnRewardReceived();
    });
}

void WelcomeBackView::OnRewardReceived() {
    // Cleared before collecting, so DoublePending is already false while the view closes.
    m_doubleTicket = 0;
    Collect(2);
}

void WelcomeBackView::Open(const ViewParameters& parameters) {
    IdleGrant::Pending pending;
    if (SaveManager* save = SaveManager::Instance()) pending = IdleGrant::ReadPending(*save);
    if (Engine::Label* away = m_awayValue.Get()) away->SetText(FormatAway(pending.seconds));
    if (Engine::Label* coins = m_coinsValue.Get()) coins->SetText(std::to_string(pending.coins));
    if (Engine::GameObject* note = m_cappedNote.Get()) {
        note->SetActive(pending.capped);
        if (Engine::Label* text = note->GetComponent<Engine::Label>(); text && pending.capped)
            text->SetText(Localizer::Localize("welcome.capped") + " " +
                          FormatAway(IdleGrant::c_maxCountedSeconds));
    }
    // The base opens last, once the texts and the note are filled from the current grant.
    UIAdditiveView::Open(parameters);
}

void WelcomeBackView::OnCollectClicked() {
    // The ad request is withdrawn first, so a late reward does not run a second Collect on this
    // grant.
    CancelDouble();
    Collect(1);
}

// Pays only when both save and inventory exist, but asks for the close either way, so the player
// is not left in the pop-up.
void WelcomeBackView::Collect(int multiplier) {
    SaveManager* save = SaveManager::Instance();
    auto* inventory = Inventory::InventoryManager::Instance();
    if (auto* sounds = FX::SoundManager::Instance()) sounds->Play("welcome_back");
    if (save && inventory) IdleGrant::Collect(*save, *inventory, multiplier);
    if (auto* haptics = FX::HapticManager::Instance()) haptics->HapticLightImpact();
    if (UIManager* ui = UIManager::Instance()) ui->CloseView(c_viewId);
}

std::string WelcomeBackView::FormatAway(float seconds) {
    // NaN, infinite and negative times count as 0; fractions are dropped, so 59.9 shows as "59 s".
    const double whole = std::isfinite(seconds) && seconds > 0.f ? std::floor(seconds) : 0.0;
    // Capped before the cast, since converting a double beyond the range of long long is
    // undefined.
    const long long total =
        whole >= 9.0e15 ? 9'000'000'000'000'000LL : static_cast<long long>(whole);
    // 7500 seconds give 2 hours and 300 / 60 = 5 minutes, so "2 h 05 min"; 28800 leave no minutes
    // and give "8 h".
    const long long hours = total / 3600;
    const long long minutes = total % 3600 / 60;
    char text[64];
    if (hours > 0 && minutes == 0)
        std::snprintf(text, sizeof text, "%lld h", hours);
    else if (hours > 0)
        std::snprintf(text, sizeof text, "%lld h %02lld min", hours, minutes);
    else if (minutes > 0)
        std::snprintf(text, sizeof text, "%lld min", minutes);
    else
        std::snprintf(text, sizeof text, "%lld s", total);
    return text;
}

}  // namespace Varo::UI

void WelcomeBack::Start() {
    if (auto* states = Varo::Core::StateManager::Instance()) {
        m_connections += states->OnStateChanged.Connect(this, &WelcomeBack::OnStateChanged);
        m_subscribed = true;
    }
}

void WelcomeBack::OnDestroy() {
    if (!m_subscribed) return;
    m_connections.Clear();
    m_subscribed = false;
}

int WelcomeBack::CoinsPerUnit(const AIManager& ai, float secondsPerUnit) {
    // Written as a negated comparison so that NaN is turned away along with zero and negatives.
    if (!(secondsPerUnit > 0.f)) return 0;
    const double perHour = ai.WorkersCoinsPerHourOfPlay();
    if (!(perHour > 0.0)) return 0;
    // With 720 coins per hour, 60 seconds per unit and a share of 0.5, this would be 720 * 0.5 *
    // 60 / 3600 = 6.
    const double coins = std::nearbyint(perHour * IdleGrant::c_awayShare * secondsPerUnit / 3600.0);
    // Tested while still a double, because casting a value too large for int is undefined.
    if (coins >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    // A small positive income, say 0.3 coins, rounds to 0 and is lifted to 1.
    return std::max(1, static_cast<int>(coins));
}

void WelcomeBack::OnStateChanged(const std::string& stateId) {
    SaveManager* save = SaveManager::Instance();
    if (!save) return;
    if (stateId == "menu") {
        const GameManager* game = GameManager::Instance();
        const RemoteConfigManager* remote = RemoteConfigManager::Instance();
        const AIManager* ai = AIManager::Instance();
        const float idle = game ? game->GetIdleTime() : 0.f;
        const float secondsPerUnit =
            remote ? remote->GetFloatValue(ConstantKeys::RC_IdleSecondsForResource) : 0.f;
        // A missing manager contributes 0 for its value, and the save receives the result that the
        // "game" branch reads.
        IdleGrant::Prepare(*save, idle, secondsPerUnit, ai ? CoinsPerUnit(*ai, secondsPerUnit) : 0);
    } else if (stateId == "game") {
        if (IdleGrant::ReadPending(*save).coins <= 0) return;
        if (auto* ui = Varo::UI::UIManager::Instance())
            ui->OpenViewAdditive(Varo::UI::WelcomeBackView::c_viewId);
    }
}
