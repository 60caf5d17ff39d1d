#pragma once
// The thin layer over the store's in-app review: the rating view prepares a review request each
// time it opens (PreloadAndroidReview) and a thumb up launches the store's dialog with it
// (RequestRatingReviewIfNeeded). A request serves one launch; a thumb up before the preparation
// has come back does nothing beyond its log lines. Completions arrive on the main thread; one
// that arrives after the manager has gone is dropped.

#include "Platform/StoreReview.h"
#include "Varo/Core/SingletonMB.h"

#include <memory>

class ReviewDialogManager : public Varo::Core::SingletonMB<ReviewDialogManager> {
public:
    // Prepares a review request; the rating view calls it each time it opens.
    void PreloadAndroidReview();
    // The same; no caller in the game.
    void PreloadReview();
    // Logs "Showing review dialog", launches the prepared review, returns true in every case.
    bool RequestRatingReviewIfNeeded();

    // The prepared request, if any (tests, the dump).
    const Platform::ReviewInfo& PreparedReview() const { return m_androidPlayReviewInfo; }
    bool HasClient() const { return m_androidReviewManager != nullptr; }

    template <class V>
    void Visit(V& v) {
        SingletonMB::Visit(v);
    }

private:
    void LaunchReview();
    bool CanShowRatingReview() const { return true; }

    std::unique_ptr<Platform::StoreReviewClient> m_androidReviewManager;  // made on first use
    Platform::ReviewInfo m_androidPlayReviewInfo;                         // none: token 0
};
