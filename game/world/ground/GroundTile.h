#pragma once
// A square of the playable ground. It starts locked (model hidden) at its full price; while it is
// buyable its price label and buy zone show, and the player's terraform action pays into it.
// Once nothing is left to pay it unlocks: the model pops in, the elements registered on it
// appear one after another, and only then OnTileUnlocked is raised.

#include "Engine/Collider.h"
#include "Engine/Event.h"
#include "Engine/Object.h"
#include "world/ground/GroundPrice.h"
#include "world/ground/GroundUnlockMode.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

class GroundElement;
#include "world/triggers/SubTrigger.h"

class GroundTile : public Engine::Component {
public:
    // Raised at the end of an animated reveal, with the tile.
    Engine::Event<GroundTile&> OnTileUnlocked;

    // Finds the label, the model and the buy zone, and starts at the full price. Called once by
    // the world before anything else.
    void Init();
    // Stores the grid cell and names the object "Tile [x,y]".
    void SetGridPosition(int x, int y);
    // Sets the amount left (negative: the full price) and derives the rest from it: unlocked,
    // model shown, reveal (with animate), label text, buyability.
    void UpdateUnlockState(int currencyAmount, bool animate);
    // Unlocks whatever the mode and the amount; with animate through the reveal.
    void ForceUnlock(bool animate);
    // Shows the label and the buy zone exactly when every requirement is unlocked, the tile is
    // not a gatekeeper and it is still locked.
    void UpdateBuyable();
    // Adds an element that appears during this tile's reveal, in registration order.
    void RegisterElement(GroundElement* element);
    // The tile's line of the world save: "x:y:left".
    std::string GetSerializedState() const;
    // Starts the reveal sequence.
    virtual void Show();
    bool CanTerraform() const { return true; }
    void NotifyUnlocked();

    bool SyncToGrid() const { return m_syncToGrid; }
    int GridX() const { return m_gridX; }
    int GridY() const { return m_gridY; }
    bool Unlocked() const { return m_unlocked; }
    // True from the start of a reveal until it raises the unlock event: the tile is paid (and
    // saved as paid) but the world has not heard of it yet.
    bool RevealPending() const { return m_revealPending; }
    const std::string& UnlockCurrency() const { return m_currency; }
    int CurrencyAmountLeft() const { return m_currencyAmountLeft; }
    int CurrencyAmountTotal() const { return m_currencyAmount; }
    GroundUnlockMode UnlockMode() const { return m_unlockMode; }
    void SetUnlockMode(GroundUnlockMode mode) { m_unlockMode = mode; }
    // Whether the label and buy zone show (state dumps, tools).
    bool IsBuyable() const { return m_buyable; }
    const std::vector<Engine::Handle<GroundElement>>& Elements() const { return m_elements; }
    const std::vector<Engine::Handle<GroundTile>>& UnlockRequirements() const {
        return m_unlockRequirements;
    }
    GroundPrice* Price() const { return m_price.Get(); }
    Engine::GameObject* Model() const { return m_model.Get(); }
    SubTrigger* BuyZone() const { return m_buyCollider.Get(); }

    template <class V>
    void Visit(V& v) {
        v("m_unlockMode", m_unlockMode);
        v("m_currency", m_currency);
        v("m_currencyAmount", m_currencyAmount);
        v("m_unlockRequirements", m_unlockRequirements);
        v("m_syncToGrid", m_syncToGrid);
    }

private:
    bool m_revealPending = false;
    Engine::Sequence Reveal();
    void UpdatePaidFill();
    void OnBuyZoneEnter(Engine::Collider& other);
    void OnBuyZoneExit(Engine::Collider& other);

    // Settings.
    GroundUnlockMode m_unlockMode = GroundUnlockMode::Currency;
    std::string m_currency;
    int m_currencyAmount = 0;
    std::vector<Engine::Handle<GroundTile>> m_unlockRequirements;
    bool m_syncToGrid = false;

    // Run-time state.
    Engine::Handle<GroundPrice> m_price;
    Engine::Handle<Engine::GameObject> m_model;
    Engine::Handle<Engine::GameObject> m_paidFill;  // "BuyZone/Fill", scaled by the share paid
    glm::vec3 m_fillScale{1.f};
    int m_gridX = 0;
    int m_gridY = 0;
    bool m_unlocked = false;
    bool m_buyable = false;
    int m_currencyAmountLeft = 0;
    std::vector<Engine::Handle<GroundElement>> m_elements;
    Engine::Handle<SubTrigger> m_buyCollider;
    glm::vec3 m_originalScale{1.f};
    Engine::Connections m_connections;  // to the events this listens to
};
