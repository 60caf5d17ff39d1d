#pragma once
// The welcome-back summary ("welcome", additive): the time away and the coins the hired workers
// earned meanwhile (IdleGrant.h), with a collect button that puts the coins into the wallet (the
// HUD's coin burst flies them in) and closes the view, and a double button that asks for a
// rewarded ad and, when the ad it asked for rewards, collects twice the coins. The capped note
// shows when more time passed than is counted.
//
// WelcomeBack, on an object that stays active, decides when it shows: on each entry into "menu"
// the recorded return is measured (once per return, whatever the number of starts), and on
// entry into "game" the view opens while a grant waits. It opens in play, not over the menu: the
// wallet the coins fly into is on the HUD, and the whole menu is a tap-to-start button that a
// tap meant for the pop-up would also press.

#include "Engine/Component.h"
#include "Engine/Event.h"
#include "Engine/Label.h"
#include "Engine/Object.h"
#include "screens/UIAdditiveView.h"

#include <cstdint>
#include <string>

class AIManager;

namespace Varo::UI {

class WelcomeBackView : public UIAdditiveView {
public:
    static constexpr const char* c_viewId = "welcome";

    void Initialize() override;
    void Open(const ViewParameters& parameters) override;
    void OnDestroy() override;
    // Collects the grant (once: a second press finds nothing pending) and closes the view.
    void OnCollectClicked();
    // Asks for a rewarded ad; its reward collects the grant twice over.
    void OnDoubleClicked();
    // Its rewarded ad is still to grant its reward.
    bool DoublePending() const;

    // "2 h 05 min", "8 h", "45 min", "30 s": hours and minutes, seconds only below a minute.
    static std::string FormatAway(float seconds);

    template <class V>
    void Visit(V& v) {
        UIAdditiveView::Visit(v);
    }

private:
    void OnRewardReceived();
    void CancelDouble();
    void Collect(int multiplier);

    std::uint64_t m_doubleTicket = 0;  // the rewarded-ad request the double button made last
    Engine::Handle<Engine::Label> m_awayValue;
    Engine::Handle<Engine::Label> m_coinsValue;
    Engine::Handle<Engine::GameObject> m_cappedNote;
    Engine::Connections m_buttons;  // the collect and double buttons' clicks
};

}  // namespace Varo::UI

class WelcomeBack : public Engine::Component {
public:
    void Start() override;
    void OnDestroy() override;

    // Coins a produced unit (secondsPerUnit away) is worth: what the hired workers earn in that
    // time of play (AIManager::WorkersCoinsPerHourOfPlay) times IdleGrant::c_awayShare, rounded;
    // at least 1 while anything is earned.
    static int CoinsPerUnit(const AIManager& ai, float secondsPerUnit);

    template <class V>
    void Visit(V&) {}

private:
    void OnStateChanged(const std::string& stateId);

    bool m_subscribed = false;
    Engine::Connections m_connections;  // to the events this listens to
};
