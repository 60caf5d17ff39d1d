#pragma once
// Coins the player collects burst on screen and fly into the wallet: each rise of the coin
// balance emits that many UI coins (at most m_maxPerGain) from the particle system on this
// object, which a UIParticleTargetFollow beside it pulls into the wallet.

#include "Engine/Component.h"
#include "Engine/Event.h"

#include <string>

class WalletCoinBurst : public Engine::Component {
public:
    void Start() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("m_currencyId", m_currencyId);
        v("m_maxPerGain", m_maxPerGain);
    }

private:
    void OnCurrencyChanged(const std::string& id, int balance);

    std::string m_currencyId = "coin";
    int m_maxPerGain = 10;
    int m_lastBalance = 0;
    bool m_subscribed = false;
    Engine::Connections m_connections;  // to the events this listens to
};
