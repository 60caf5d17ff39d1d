/*
 * Connects each end view's button to the game manager when the view is initialized, passing true
 * to CompleteLevel for success and false for a retry; without a manager a click does nothing.
 */
#include "screens/EndViews.h"

#include "flow/GameManager.h"
#include "screens/UIBindings.h"

namespace Varo::UI {

void SuccessView::Initialize() {
    UIView::Initialize();
    m_buttons +=
        BindButton(gameObject(), "SafeArea/NextButton", [this] { OnNextLevelButtonClick(); });
}

void SuccessView::OnNextLevelButtonClick() {
    if (GameManager* game = GameManager::Instance()) game->CompleteLevel(true);
}

void FailedView::Initialize() {
    UIView::Initialize();
    m_buttons +=
        BindButton(gameObject(), "SafeArea/RetryButton", [this] { OnRetryGameButtonClicked(); });
}

void FailedView::OnRetryGameButtonClicked() {
    if (GameManager* game = GameManager::Instance()) game->CompleteLevel(false);
}

}  // namespace Varo::UI
