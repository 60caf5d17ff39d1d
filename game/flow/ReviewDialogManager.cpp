/*
 * Keeps at most one prepared store review request: preloading asks the client for it, launching
 * hands it back to the client, and the launch's completion empties it. Both steps are
 * asynchronous, so a launch depends on a preload whose answer has already arrived.
 */
#include "flow/ReviewDialogManager.h"

#include "Engine/Log.h"
#include "Engine/Object.h"

#include <string>

using Platform::ReviewErrorCode;
using Platform::ReviewInfo;

void ReviewDialogManager::PreloadAndroidReview() {
    // The client is made once and kept, as later preloads and the launch share it.
    if (!m_androidReviewManager)
        m_androidReviewManager = std::make_unique<Platform::StoreReviewClient>();
    Engine::Handle<ReviewDialogManager> self(this);
    m_androidReviewManager->RequestReviewFlow([self](ReviewErrorCode error, ReviewInfo info) {
        ReviewDialogManager* manager = self.Get();
        if (!manager) return;
        // An error stores an empty info, replacing any earlier request, and LaunchReview then
        // returns early.
        manager->m_androidPlayReviewInfo = error == ReviewErrorCode::NoError ? info : ReviewInfo{};
    });
}

void ReviewDialogManager::PreloadReview() {
    PreloadAndroidReview();
}

bool ReviewDialogManager::RequestRatingReviewIfNeeded() {
    Engine::Log::Info("Showing review dialog");
    LaunchReview();
    return true;
}

void ReviewDialogManager::LaunchReview() {
    Engine::Log::Info("ShowReview");
    if (!m_androidPlayReviewInfo || !m_androidReviewManager) return;
    Engine::Handle<ReviewDialogManager> self(this);
    m_androidReviewManager->LaunchReviewFlow(m_androidPlayReviewInfo, [self](
                                                                          ReviewErrorCode error) {
        Engine::Log::Info("Show Review operation complete");
        // Emptied after a failed launch too, so another launch needs a new preload.
        if (ReviewDialogManager* manager = self.Get()) manager->m_androidPlayReviewInfo = {};
        if (error != ReviewErrorCode::NoError)
            Engine::Log::Error("ShowReview Error " + std::string(Platform::ReviewErrorName(error)));
    });
}
