#pragma once
// A balance on screen: keeps the Label below it showing the coin icon and the current amount of
// one currency, following the inventory's currency-changed event.

#include "Engine/Label.h"
#include "Engine/Object.h"

#include <string>

class CurrencyCounter : public Engine::Component {
public:
    std::string m_currency = "coin";

    void Start() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("m_currency", m_currency);
    }

private:
    void OnCurrencyChanged(const std::string& id, int value);
    void Show(int value);

    Engine::Handle<Engine::Label> m_label;
    bool m_subscribed = false;
};
