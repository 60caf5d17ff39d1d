/*
 * Follows the store review through its two phases: a preload asks for a token that arrives some
 * frames later, and a later request launches the review with that token and uses it up. The
 * results are read from the log and from the launch and dialog counters of StoreReview. That
 * service and the main-thread queue are shared by the process, so the fixture resets both around a
 * test. Frames() has to run after a call before its completion can be seen.
 */
#include "Engine/Log.h"
#include "Engine/MainThread.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Platform/StoreReview.h"
#include "flow/ReviewDialogManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;
using Platform::ReviewErrorCode;
namespace StoreReview = Platform::StoreReview;

namespace {

class ReviewDialogManagerTest : public ::testing::Test {
protected:
    ReviewDialogManagerTest() {
        Time::Reset();
        MainThread::Clear();
        StoreReview::Reset();
        Scene::SetCurrent(&scene);
        manager =
            scene.CreateGameObject("ReviewDialogManager")->AddComponent<ReviewDialogManager>();
    }
    // Empties the queue while the scene and the manager still exist, so no queued completion is
    // left to run in a later test.
    ~ReviewDialogManagerTest() override {
        MainThread::Clear();
        StoreReview::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.Frame(1.f / 60);
    }
    // Debug lines are left out so that the exact list comparisons do not depend on them.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (const auto& l : log->Lines())
            if (l.level != LogLevel::Debug) out.push_back(l.message);
        return out;
    }

    ScopedLogCapture log;
    Scene scene;
    ReviewDialogManager* manager = nullptr;
};

TEST_F(ReviewDialogManagerTest, AThumbUpBeforeThePreparationCameBackLaunchesNothing) {
    manager->PreloadAndroidReview();
    EXPECT_TRUE(manager->HasClient());
    // No frame has run since the preload, so the token is not there yet. The call still returns
    // true, so its result does not tell whether a review was launched.
    EXPECT_TRUE(manager->RequestRatingReviewIfNeeded());
    Frames(60);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Showing review dialog", "ShowReview"}));
    EXPECT_EQ(StoreReview::Launches(), 0);
    EXPECT_TRUE(manager->PreparedReview());  // ready now, for a later thumb up
}

TEST_F(ReviewDialogManagerTest, APreparedReviewLaunchesOnceThenIsUsedUp) {
    manager->PreloadAndroidReview();
    Frames(60);
    ASSERT_TRUE(manager->PreparedReview());
    manager->RequestRatingReviewIfNeeded();
    Frames(60);
    EXPECT_EQ(StoreReview::Launches(), 1);
    EXPECT_EQ(StoreReview::DialogsShown(), 1);
    EXPECT_FALSE(manager->PreparedReview());
    EXPECT_TRUE(log->Contains("Show Review operation complete"));
    // The success code also has a name, so this makes sure that a good result does not go through
    // the error path.
    EXPECT_FALSE(log->Contains(LogLevel::Error, "ShowReview Error NoError"));

    // Starts the log afresh, so the next comparison sees the second request alone: it logs its two
    // opening lines and then stops for want of a token.
    log->Clear();
    manager->RequestRatingReviewIfNeeded();  // no reopening: no token
    Frames(60);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Showing review dialog", "ShowReview"}));
    EXPECT_EQ(StoreReview::Launches(), 1);
}

TEST_F(ReviewDialogManagerTest, AFailedPreparationLeavesNoToken) {
    manager->PreloadAndroidReview();
    Frames(60);
    StoreReview::SetRequestResult(ReviewErrorCode::PlayStoreNotFound);
    manager->PreloadAndroidReview();  // the rating view opens again; this one fails
    Frames(60);
    // The first preload had delivered a token, so this shows that a failed second one does not
    // leave the older token in place.
    EXPECT_FALSE(manager->PreparedReview());
    manager->RequestRatingReviewIfNeeded();
    Frames(60);
    EXPECT_EQ(StoreReview::Launches(), 0);
}

// The token is ready and the launch itself fails. The completion line is logged after an error
// too, so that line alone does not mean a dialog was shown.
TEST_F(ReviewDialogManagerTest, ALaunchErrorIsLoggedByName) {
    StoreReview::SetLaunchResult(ReviewErrorCode::NetworkError);
    manager->PreloadReview();
    Frames(60);
    manager->RequestRatingReviewIfNeeded();
    Frames(60);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "ShowReview Error NetworkError"));
    EXPECT_TRUE(log->Contains("Show Review operation complete"));
    EXPECT_FALSE(manager->PreparedReview());  // nothing is retried
    EXPECT_EQ(StoreReview::DialogsShown(), 0);
}

TEST_F(ReviewDialogManagerTest, ACompletionAfterTheManagerWentIsDropped) {
    manager->PreloadAndroidReview();
    // No frame has run since the preload, so its request is still open when the manager goes. A
    // completion holding on to the manager would then touch freed memory.
    scene.DestroyImmediate(&manager->gameObject());
    Frames(60);  // the completion finds no manager and touches nothing
    EXPECT_EQ(ReviewDialogManager::Instance(), nullptr);
}

}  // namespace
