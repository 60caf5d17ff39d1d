/*
 * Polls the player's coins against worker prices and switches the badge object on or off. Start
 * hides the badge; Update then asks AnyAffordable at intervals and touches the object only when
 * the answer differs from its active state.
 */
#include "screens/HireBadge.h"

#include "Engine/Prefs.h"
#include "Engine/PrefsStore.h"
#include "Engine/Time.h"
#include "demand/AIManager.h"
#include "flow/ConstantKeys.h"

#include <string>

bool HireBadge::AnyAffordable(int coins) {
    const AIManager* ai = AIManager::Instance();
    if (!ai) return false;
    const Engine::PrefsStore& prefs = Engine::Prefs::Current();
    for (const WorkerData& data : ai->WorkersConfig().Workers) {
        if (!ai->IsWorkerAvailable(data.WorkerId) || !ai->CanUpgradeWorker(data.WorkerId)) continue;
        // A stored level below 0 is priced as level 0.
        const int level = prefs.GetInt(std::string(ConstantKeys::PP_WorkerLevel) + data.WorkerId);
        const int price = ai->GetPriceForLevel(data.WorkerId, level < 0 ? 0 : level);
        // A price of 0 or less does not count as affordable, so it cannot light the badge.
        if (price > 0 && coins >= price) return true;
    }
    return false;
}

void HireBadge::Start() {
    m_badge = gameObject().FindChild("Badge");
    if (Engine::GameObject* badge = m_badge.Get()) badge->SetActive(false);
}

bool HireBadge::Shown() const {
    const Engine::GameObject* badge = m_badge.Get();
    return badge && badge->activeSelf();
}

void HireBadge::Update() {
    // m_sinceCheck starts at c_checkSeconds, so the first Update checks at once.
    m_sinceCheck += Engine::Time::unscaledDeltaTime();
    if (m_sinceCheck < c_checkSeconds) return;
    m_sinceCheck = 0.f;
    Engine::GameObject* badge = m_badge.Get();
    if (!badge) return;
    const bool show = AnyAffordable(Engine::Prefs::Current().GetInt("Currencycoin"));
    if (badge->activeSelf() != show) badge->SetActive(show);
}
