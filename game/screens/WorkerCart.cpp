/*
 * Shows one worker kind and sells its next level. Init finds the child widgets and ends in
 * RefreshInfos, which caches the level and price that the texts, the button and the click handler
 * work from. A click checks price, balance and the AI manager in turn, takes the coins, then calls
 * ApplyUpgrade, which raises the level, celebrates and tells listeners. A price of 0 means that
 * nothing is for sale.
 */
#include "screens/WorkerCart.h"

#include "Corvane/Localize/Localizer.h"
#include "Engine/Transform.h"
#include "Engine/Tweens.h"
#include "Varo/FX/HapticManager.h"
#include "Varo/Inventory/InventoryManager.h"
#include "demand/AIManager.h"
#include "screens/UIBindings.h"

using Varo::Inventory::InventoryManager;

// May run again with other data: the widgets are looked up afresh, while the click stays connected
// once.
void WorkerCart::Init(const WorkerData& data) {
    m_workerData = data;
    m_infos = ComponentAt<Engine::Label>(gameObject(), "Infos/LabelLevel");
    m_name = ComponentAt<Engine::Label>(gameObject(), "Infos/LabelName");
    m_priceLabel = ComponentAt<Engine::Label>(gameObject(), "Button/LabelButton");
    m_priceButton = ComponentAt<Engine::Button>(gameObject(), "Button");
    m_resourceIcon = ComponentAt<Engine::Image>(gameObject(), "Ico/Resource");
    m_celebration = ComponentAt<Engine::ParticleSystem>(gameObject(), "Celebration");
    // A second connection would run the purchase twice for one press.
    if (!m_bound) {
        m_bound = true;
        if (Engine::Button* button = m_priceButton.Get())
            m_connections += button->onClick.Connect([this] { OnBuyButtonClick(); });
    }
    // A cart template shared by several kinds shows the kind's resource picture.
    if (Engine::Image* icon = m_resourceIcon.Get(); icon && icon->sprite().empty())
        icon->SetSprite(data.Resource);
    // A kind without a name of its own in the string files shows its id.
    if (Engine::Label* name = m_name.Get()) {
        // An id "baker" would look up "worker.baker".
        const std::string key = "worker." + data.WorkerId;
        using Corvane::Localize::Localizer;
        name->SetText(Localizer::Exists(key) ? Localizer::Localize(key) : data.WorkerId);
    }
    RefreshInfos();
}

std::string WorkerCart::LevelText(bool oneUnitPerLevel, int level) {
    using Corvane::Localize::Localizer;
    // Here the level is itself the number of workers hired, so the text is chosen by count.
    if (oneUnitPerLevel) return Localizer::LocalizeCount("hire.workers_hired", level);
    return level > 0 ? Localizer::Localize("hire.level") + " " + std::to_string(level)
                     : Localizer::Localize("hire.not_hired");
}

std::string WorkerCart::PriceText(int price) {
    return price <= 0 ? Corvane::Localize::Localizer::Localize("hire.max")
                      : std::to_string(price) + "<sprite=0>";
}

// Without an AI manager the level and price are both 0, which reads as the highest level and
// disables the button.
void WorkerCart::RefreshInfos() {
    AIManager* ai = AIManager::Instance();
    const std::string& id = m_workerData.WorkerId;
    m_currentLevel = ai ? ai->GetWorkerLevel(id) : 0;
    if (Engine::Label* label = m_infos.Get())
        label->SetText(LevelText(m_workerData.OneUnitPerLevel, m_currentLevel));
    // A kind that cannot go further (its highest level) shows "MAX" and sells nothing.
    m_price = ai && ai->CanUpgradeWorker(id) ? ai->GetPriceForLevel(id, m_currentLevel) : 0;
    if (Engine::Label* label = m_priceLabel.Get()) {
        label->SetText(PriceText(m_price));
        auto* inventory = InventoryManager::Instance();
        const int coins = inventory ? inventory->GetCurrency("coin") : 0;
        // With 30 coins, a price of 50 turns red, yet the button stays pressable: it depends on
        // the price alone, and the click handler checks the balance.
        label->SetColor(m_price > 0 && coins < m_price ? c_priceTooHigh : c_priceAffordable);
    }
    if (Engine::Button* button = m_priceButton.Get()) button->SetInteractable(m_price > 0);
}

void WorkerCart::OnBuyButtonClick() {
    // No price means no further level: nothing to buy, even for free.
    auto* inventory = InventoryManager::Instance();
    // The balance is read again here, as it may have changed since the last refresh.
    if (m_price <= 0 || !inventory || inventory->GetCurrency("coin") < m_price) return;
    // Never take coins for a level the manager would refuse.
    AIManager* ai = AIManager::Instance();
    if (!ai || !ai->CanUpgradeWorker(m_workerData.WorkerId)) {
        // The shown price is out of date if the manager refuses, so the cart is redrawn and no
        // coins are taken.
        RefreshInfos();
        return;
    }
    inventory->AddCurrency("coin", -m_price);
    if (auto* haptics = Varo::FX::HapticManager::Instance()) haptics->HapticMediumImpact();
    ApplyUpgrade();
}

void WorkerCart::ApplyUpgrade() {
    if (AIManager* ai = AIManager::Instance()) ai->UpgradeWorkerLevel(m_workerData.WorkerId);
    Celebrate();
    // Raised after the level has gone up, so listeners that ask the manager see the new one.
    OnWorkerUpgraded.Raise(m_workerData);
}

void WorkerCart::Celebrate() {
    if (Engine::ParticleSystem* burst = m_celebration.Get()) {
        // Activated before emitting, as the child may be inactive in the scene.
        burst->gameObject().SetActive(true);
        burst->Emit(c_celebrationParticles);
    }
    Engine::Transform& t = transform();
    Engine::Tweens::Kill(t);
    // Back to full size first, or a purchase during a running punch would start the next one from
    // a distorted scale.
    t.SetLocalScale(glm::vec3(1.f));
    Engine::Tweens::PunchScale(t, glm::vec3(0.12f), 0.4f, 6, 1.f).SetUpdate(true);
}
