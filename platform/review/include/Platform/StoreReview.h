#pragma once
// Our store-review layer, in place of a phone store's in-app review service. Two operations,
// each completing later with a callback on the main thread (through Engine::MainThread, after
// a short delay of real time, as the real service answers over the network):
//
//   - RequestReviewFlow: prepares a review; completes with an error code and, on success, a
//     request token;
//   - LaunchReviewFlow(token): hands the player to the store's dialog; completes with an error
//     code (NoError on success). The service decides itself whether a dialog shows; on the
//     desktop none ever does, the launch only writes its log line.
//
// Tests (and the debug overlay) set what the next operations answer with SetRequestResult /
// SetLaunchResult and read what was asked through Requests / Launches.
//
// Rules it keeps: a token serves one launch; a launch with a token the service never issued, or
// one already used, completes with InvalidRequest; callbacks never run inside the call that
// asked, and a manager gone before its completion is the caller's to guard (hold a handle).

#include <cstdint>
#include <functional>
#include <string_view>

namespace Platform {

enum class ReviewErrorCode {
    NoError,
    PlayStoreNotFound,  // no store on this device
    NetworkError,
    InvalidRequest,  // a token never issued, or used already
    InternalError,
    PlayStoreVersionOutdated,
};

// Returns the code's name: "NoError", "NetworkError" and so on.
std::string_view ReviewErrorName(ReviewErrorCode code);

// A prepared review request; one launch uses it up.
struct ReviewInfo {
    std::uint64_t token = 0;  // 0: none
    explicit operator bool() const { return token != 0; }
};

class StoreReviewClient {
public:
    using RequestDone = std::function<void(ReviewErrorCode, ReviewInfo)>;
    using LaunchDone = std::function<void(ReviewErrorCode)>;

    // Prepares a review; `done` runs on the main thread after the service's delay.
    void RequestReviewFlow(RequestDone done);
    // Launches the store's review dialog with a prepared request; `done` runs on the main
    // thread after the service's delay.
    void LaunchReviewFlow(ReviewInfo info, LaunchDone done);
};

namespace StoreReview {

// Real seconds between an operation and its completion (default 0.3).
void SetDelay(double seconds);
double Delay();
// What the next requests and launches complete with (default NoError).
void SetRequestResult(ReviewErrorCode code);
void SetLaunchResult(ReviewErrorCode code);
// Operations asked so far, and launches that reached the dialog (NoError).
int Requests();
int Launches();
int DialogsShown();
// Back to the defaults; forgets issued tokens (tests, a new run).
void Reset();

}  // namespace StoreReview
}  // namespace Platform
