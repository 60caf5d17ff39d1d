#pragma once
// The HUD control that offers a rewarded ad for more special time: pressing its button asks the
// advertising policy for a rewarded ad (which tells the player when none is ready), and when
// the ad it asked for grants its reward, the characters manager adds its time per rewarded ad
// (AddSpecialTime). Rewards of ads this control did not ask for are not its own.

#include "Engine/Component.h"
#include "Engine/Event.h"

#include <cstdint>

class RewardedTimeButton : public Engine::Component {
public:
    void Start() override;
    void OnDestroy() override;

    // What a press does (also the button's click).
    void OnPressed();
    // Its rewarded ad is still to grant its reward.
    bool Pending() const;

    template <class V>
    void Visit(V&) {}

private:
    void OnRewardReceived();

    std::uint64_t m_ticket = 0;  // the rewarded-ad request this control made last
    Engine::Connection m_click;  // the button's
};
