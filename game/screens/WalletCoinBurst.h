#pragma once
// Coins the player collects burst on screen and fly into the wallet: each rise of the coin
// balance emits that many UI coins (at most m_maxPerGain) from the particle system on this
// object, which a UIParticleTargetFollow beside it pulls into the wallet.
//
// While special mode doubles every payout, the coins of a rise fly in m_specialColor (a tint
// over the coin's gold) and the child "Double" (a "x2") pops over the burst for
// c_doubleSeconds, so that a doubled payout reads as doubled on its way to the wallet.

#include "Engine/CanvasGroup.h"
#include "Engine/Color.h"
#include "Engine/Component.h"
#include "Engine/Event.h"
#include "Engine/GameObject.h"
#include "Engine/Object.h"

#include <string>

class WalletCoinBurst : public Engine::Component {
public:
    static constexpr float c_doubleSeconds = 0.9f;  // the "x2" shows that long (real time)
    static constexpr float c_popSeconds = 0.2f;     // its scale settles from c_popScale in that
    static constexpr float c_popScale = 1.6f;
    static constexpr float c_fadeSeconds = 0.3f;    // the last part of it fades out

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The last burst flew doubled coins; the "x2" shows now.
    bool LastBurstDoubled() const { return m_lastDoubled; }
    bool DoubleShown() const;

    template <class V>
    void Visit(V& v) {
        v("m_currencyId", m_currencyId);
        v("m_maxPerGain", m_maxPerGain);
        v("m_specialColor", m_specialColor);
    }

private:
    void OnCurrencyChanged(const std::string& id, int balance);
    void ShowDouble();

    std::string m_currencyId = "coin";
    int m_maxPerGain = 10;
    Engine::Color m_specialColor{1.f, 0.55f, 1.f, 1.f};
    int m_lastBalance = 0;
    bool m_subscribed = false;
    bool m_lastDoubled = false;
    float m_doubleAge = -1.f;  // seconds the "x2" has shown; below 0 while hidden
    Engine::Handle<Engine::GameObject> m_double;
    Engine::Handle<Engine::CanvasGroup> m_doubleGroup;
    Engine::Connections m_connections;  // to the events this listens to
};
