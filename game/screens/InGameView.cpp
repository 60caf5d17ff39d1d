/*
 * Prepares the timer and the coin counter, either of which the scene may lack; the counter needs
 * Init before SetResource, because Init finds the label that SetResource paints.
 */
#include "screens/InGameView.h"

#include "Engine/GameObject.h"

namespace Varo::UI {

void InGameView::Initialize() {
    UIView::Initialize();
    m_timerRewarded = gameObject().GetComponentInChildren<RewardedTimerBloc>(true);
    if (RewardedTimerBloc* timer = m_timerRewarded.Get()) timer->Init();
    if (Engine::GameObject* wallet = gameObject().FindChild("SafeArea/Wallet")) {
        m_coinBloc = wallet->GetComponentInChildren<InventoryResourceBloc>(true);
        if (InventoryResourceBloc* coins = m_coinBloc.Get()) {
            coins->Init();
            coins->SetResource("coin");
        }
    }
}

}  // namespace Varo::UI
