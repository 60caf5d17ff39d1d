#pragma once
// One currency counter: an icon ("Background/Icon") and a number ("Background/Value") that
// eases towards the balance, 15 % of the gap per frame. It hides itself at a balance of 0
// unless m_alwaysVisible, and shows again when the balance rises; hidden, it stops easing and
// later eases on from the value it last showed.

#include "Engine/Event.h"
#include "Engine/Image.h"
#include "Engine/Label.h"
#include "Engine/Object.h"

#include <string>

class InventoryResourceBloc : public Engine::Component {
public:
    static constexpr float c_easing = 0.15f;  // share of the gap covered per frame
    static constexpr float c_threshold = 0.01f;

    // Takes the label, the icon and the counter's Animator (none is fine).
    void Init();
    // Shows a currency: the balance at once, then its changes.
    void SetResource(const std::string& currencyId);
    // Unsubscribes and destroys the counter.
    void SelfDestroy();
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    const std::string& CurrencyId() const { return m_currencyId; }
    float CurrentValue() const { return m_currentValue; }
    float TempValue() const { return m_tempValue; }
    Engine::Label* ValueLabel() const { return m_value.Get(); }
    // The text the counter shows for a value: the nearest whole number, halves to even.
    static std::string Format(float value);

    template <class V>
    void Visit(V& v) {
        v("m_alwaysVisible", m_alwaysVisible);
        v("m_currencyId", m_currencyId);
    }

private:
    void OnCurrencyChanged(const std::string& id, int balance);
    void Repaint();
    // For a debug button: 100 of the currency, or one more unlocked tile for "bloc".
    void AddDebugCurrency();

    bool m_alwaysVisible = false;
    std::string m_currencyId;
    Engine::Handle<Engine::Label> m_value;
    Engine::Handle<Engine::Image> m_icon;
    float m_currentValue = 0.f;
    float m_tempValue = 0.f;
    bool m_subscribed = false;
    bool m_heardChange = false;         // a currency change came after SetResource
    Engine::Connections m_connections;  // to the events this listens to
    Engine::Connections m_buttons;      // its buttons' clicks
};
