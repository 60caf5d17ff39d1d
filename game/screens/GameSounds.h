#pragma once
// What the game sounds like: picks the sound for what happens, from the game's own events
// (the state, the wallet, any button, the ads), and the music for the state. Sounds tied to
// one moment of a mechanic (a coin collected, an item stacked, a tile paid and revealed, an
// element popping up, a worker hired, a view opening) are played where that moment is.
//
// Rules it keeps:
// - "menu" plays the menu loop, "game" the play loop; other states keep what plays.
// - A rise of the coin balance clinks into the wallet, except on a frame where a collected
//   coin already rang (that coin has its own sound).
// - While a full-screen ad shows, the sound is muted; a reward the ad grants sounds on the
//   first frame after it, once the game plays again.

#include "Engine/Component.h"
#include "Engine/Event.h"

#include <map>
#include <string>

class GameSounds : public Engine::Component {
public:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V&) {}

private:
    void OnStateChanged(const std::string& state);
    void OnCurrencyChanged(const std::string& id, int value);

    std::map<std::string, int> m_balances;
    bool m_rewardPending = false;       // granted while the ad was on the screen
    Engine::Connections m_connections;  // go with this component
};
