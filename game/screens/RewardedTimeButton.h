#pragma once
// The HUD control that offers a rewarded ad for more special time: pressing its button asks the
// advertising policy for a rewarded ad (which tells the player when none is ready), and when
// the ad it asked for grants its reward, the characters manager adds its time per rewarded ad
// (AddSpecialTime). Rewards of ads this control did not ask for are not its own.

#include "Engine/Component.h"
#include "Engine/Event.h"

class RewardedTimeButton : public Engine::Component {
public:
    void Start() override;
    void OnDestroy() override;

    // What a press does (also the button's click).
    void OnPressed();
    bool Pending() const { return m_pending; }

    template <class V>
    void Visit(V&) {}

private:
    void OnRewardReceived();

    bool m_pending = false;  // a rewarded ad was asked for and has not rewarded yet
    Engine::ListenerId m_clickListener = 0;
    Engine::ListenerId m_rewardListener = 0;
};
