#pragma once
// The in-game view ("game"): the coin wallet ("SafeArea/Wallet") and the special-mode timer,
// with the settings button and the button that opens the hire view.

#include "Varo/UI/UIView.h"
#include "screens/InventoryResourceBloc.h"
#include "screens/RewardedTimerBloc.h"

#include <string>

namespace Varo::UI {

class InGameView : public UIView {
public:
    void Initialize() override;
    void ShowAction(const std::string&, const std::string&) {}
    void HideAction() {}

    InventoryResourceBloc* CoinBloc() const { return m_coinBloc.Get(); }
    RewardedTimerBloc* TimerRewarded() const { return m_timerRewarded.Get(); }

    template <class V>
    void Visit(V& v) {
        UIView::Visit(v);
    }

private:
    Engine::Handle<InventoryResourceBloc> m_coinBloc;
    Engine::Handle<RewardedTimerBloc> m_timerRewarded;
};

}  // namespace Varo::UI
