#pragma once
// One worker kind in the hire view: its level ("Infos/LabelLevel"), the price of the next
// level with a coin ("Button/LabelButton"), the buy button ("Button") and the icon of the
// resource the kind handles ("Ico/Resource"). Buying pays the coins and raises the level
// through the AI manager.

#include "Engine/Button.h"
#include "Engine/Event.h"
#include "Engine/Image.h"
#include "Engine/Label.h"
#include "Engine/Object.h"
#include "Engine/ParticleSystem.h"
#include "demand/WorkersData.h"

#include <string>

class WorkerCart : public Engine::Component {
public:
    static constexpr int c_celebrationParticles = 40;
    static inline const Engine::Color c_priceAffordable = Engine::Color::White();
    static inline const Engine::Color c_priceTooHigh{0.95f, 0.25f, 0.2f, 1.f};

    Engine::Event<const WorkerData&> OnWorkerUpgraded;

    virtual void Init(const WorkerData& data);
    virtual void RefreshInfos();
    // Pays and upgrades when the balance covers the price.
    void OnBuyButtonClick();
    virtual void ApplyUpgrade();

    // The level text of a kind at a level.
    static std::string LevelText(bool oneUnitPerLevel, int level);
    // The price text: "MAX" at 0 or less, else the price and the coin sprite.
    static std::string PriceText(int price);

    const WorkerData& Data() const { return m_workerData; }
    int Price() const { return m_price; }
    int CurrentLevel() const { return m_currentLevel; }
    Engine::Label* Infos() const { return m_infos.Get(); }
    Engine::Label* PriceLabel() const { return m_priceLabel.Get(); }
    Engine::Button* PriceButton() const { return m_priceButton.Get(); }
    Engine::Image* ResourceIcon() const { return m_resourceIcon.Get(); }

    template <class V>
    void Visit(V&) {}

private:
    WorkerData m_workerData;
    Engine::Handle<Engine::Label> m_infos;
    Engine::Handle<Engine::Label> m_priceLabel;
    Engine::Handle<Engine::Button> m_priceButton;
    Engine::Handle<Engine::Image> m_resourceIcon;
    Engine::Handle<Engine::Label> m_name;
    // The hire's celebration: a burst of confetti from the cart (its child "Celebration") and
    // a punch of the cart's scale.
    Engine::Handle<Engine::ParticleSystem> m_celebration;
    void Celebrate();
    int m_price = 0;
    int m_currentLevel = 0;
    bool m_bound = false;
    Engine::Connections m_connections;  // to the events this listens to
};
