/*
 * Checks the two steps of a simulated store review: a request that yields a token, then a launch
 * that uses it up. Both answer through callbacks on later frames, so the tests call them, let time
 * pass with Pass and then look at what arrived. Forced results and counters are static in
 * StoreReview and need a reset around a test.
 */
#include "Platform/StoreReview.h"

#include "Engine/MainThread.h"
#include "Engine/Time.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Platform;

namespace {

class StoreReviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        Engine::MainThread::Clear();
        StoreReview::Reset();
    }
    void TearDown() override {
        Engine::MainThread::Clear();
        StoreReview::Reset();
    }
    // Lets `seconds` of real time pass, draining as the frame loop does.
    void Pass(float seconds) {
        for (float t = 0.f; t < seconds; t += 0.05f) {
            Engine::Time::BeginFrame(0.05f);
            Engine::MainThread::Drain();
        }
    }
    // Gets a token for tests about launching. Half a second is longer than the request's delay, so
    // the callback has written to these locals before they go out of scope.
    ReviewInfo Request() {
        std::optional<ReviewErrorCode> code;
        ReviewInfo info;
        client.RequestReviewFlow([&](ReviewErrorCode c, ReviewInfo i) {
            code = c;
            info = i;
        });
        Pass(0.5f);
        EXPECT_TRUE(code);
        return info;
    }
    StoreReviewClient client;
};

TEST_F(StoreReviewTest, ARequestCompletesAfterTheDelayWithAToken) {
    std::optional<ReviewErrorCode> code;
    ReviewInfo info;
    client.RequestReviewFlow([&](ReviewErrorCode c, ReviewInfo i) {
        code = c;
        info = i;
    });
    EXPECT_FALSE(code);  // never inside the call
    Pass(0.2f);
    EXPECT_FALSE(code);
    // The delay ends between the two checks: nothing has come after the first wait, and the answer
    // is there after the second.
    Pass(0.2f);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, ReviewErrorCode::NoError);
    EXPECT_TRUE(info);
}

TEST_F(StoreReviewTest, ASetErrorComesBackWithoutAToken) {
    StoreReview::SetRequestResult(ReviewErrorCode::NetworkError);
    std::optional<ReviewErrorCode> code;
    // Starts as a token that tests true, so the check for false below proves that the callback
    // replaced it.
    ReviewInfo info{99};
    client.RequestReviewFlow([&](ReviewErrorCode c, ReviewInfo i) {
        code = c;
        info = i;
    });
    Pass(0.5f);
    EXPECT_EQ(code, ReviewErrorCode::NetworkError);
    EXPECT_FALSE(info);
    EXPECT_EQ(ReviewErrorName(*code), "NetworkError");
}

TEST_F(StoreReviewTest, ATokenServesOneLaunch) {
    const ReviewInfo info = Request();
    std::vector<ReviewErrorCode> launched;
    client.LaunchReviewFlow(info, [&](ReviewErrorCode c) { launched.push_back(c); });
    client.LaunchReviewFlow(info, [&](ReviewErrorCode c) { launched.push_back(c); });
    // A number that no request handed out is refused like a used token.
    client.LaunchReviewFlow(ReviewInfo{12345}, [&](ReviewErrorCode c) { launched.push_back(c); });
    Pass(0.5f);
    // Answers come in the order of the calls. The token is spent by the first launch, so its
    // second use is invalid.
    EXPECT_EQ(launched, (std::vector<ReviewErrorCode>{ReviewErrorCode::NoError,
                                                      ReviewErrorCode::InvalidRequest,
                                                      ReviewErrorCode::InvalidRequest}));
    // Refused launches count as launches, but only the accepted one shows a dialog.
    EXPECT_EQ(StoreReview::Launches(), 3);
    EXPECT_EQ(StoreReview::DialogsShown(), 1);
}

TEST_F(StoreReviewTest, ASetLaunchErrorIsReported) {
    StoreReview::SetLaunchResult(ReviewErrorCode::InternalError);
    std::optional<ReviewErrorCode> code;
    // Request() runs as an argument, before the launch, and takes half a second of its own. Its
    // token is valid, so the error can only come from the forced result.
    client.LaunchReviewFlow(Request(), [&](ReviewErrorCode c) { code = c; });
    Pass(0.5f);
    EXPECT_EQ(code, ReviewErrorCode::InternalError);
    EXPECT_EQ(StoreReview::DialogsShown(), 0);
}

}  // namespace
