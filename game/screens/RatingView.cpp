/*
 * Routes the two thumbs of the rating pop-up: both close the view by its id, and thumbs up first
 * asks for the review. Open starts the preload ahead of a possible press.
 */
#include "screens/RatingView.h"

#include "Varo/UI/UIManager.h"
#include "flow/ReviewDialogManager.h"
#include "screens/UIBindings.h"

namespace Varo::UI {

void RatingView::Initialize() {
    UIAdditiveView::Initialize();
    m_buttons += BindButton(gameObject(), "Popup/ThumbUp", [this] { OnThumbUpClicked(); });
    m_buttons += BindButton(gameObject(), "Popup/ThumbDown", [this] { OnThumbDownClicked(); });
}

void RatingView::Open(const ViewParameters& parameters) {
    UIAdditiveView::Open(parameters);
    if (auto* review = ReviewDialogManager::Instance()) review->PreloadAndroidReview();
}

void RatingView::OnThumbUpClicked() {
    // Without a review manager only the request is skipped; the view still closes.
    if (auto* review = ReviewDialogManager::Instance()) review->RequestRatingReviewIfNeeded();
    if (UIManager* ui = UIManager::Instance()) ui->CloseView("rating");
}

void RatingView::OnThumbDownClicked() {
    if (UIManager* ui = UIManager::Instance()) ui->CloseView("rating");
}

}  // namespace Varo::UI
