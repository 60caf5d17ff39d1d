/*
 * Answers review requests and launches from scripted results held in one shared State, counting
 * the calls. A successful request issues a token; a launch uses it up and counts a dialog when the
 * result is NoError. Results are settled during the call and only the callback waits for the
 * delay, so changing the scripted results affects later calls, not pending ones.
 */
#include "Platform/StoreReview.h"

#include "Engine/Log.h"
#include "Engine/MainThread.h"

#include <set>
#include <string>

namespace Platform {

namespace {

struct State {
    double delay = 0.3;
    ReviewErrorCode requestResult = ReviewErrorCode::NoError;
    ReviewErrorCode launchResult = ReviewErrorCode::NoError;
    int requests = 0;
    int launches = 0;
    int dialogs = 0;
    // Starts at 1 because 0 marks an empty ReviewInfo.
    std::uint64_t nextToken = 1;
    std::set<std::uint64_t> issued;  // tokens not used yet
};

State& S() {
    static State state;
    return state;
}

}  // namespace

std::string_view ReviewErrorName(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError:
            return "NoError";
        case ReviewErrorCode::PlayStoreNotFound:
            return "PlayStoreNotFound";
        case ReviewErrorCode::NetworkError:
            return "NetworkError";
        case ReviewErrorCode::InvalidRequest:
            return "InvalidRequest";
        case ReviewErrorCode::InternalError:
            return "InternalError";
        case ReviewErrorCode::PlayStoreVersionOutdated:
            return "PlayStoreVersionOutdated";
    }
    // Reached only by a value cast from outside the enum.
    return "Unknown";
}

void StoreReviewClient::RequestReviewFlow(RequestDone done) {
    State& s = S();
    ++s.requests;
    // The answer is settled now, as the service's would be once asked; it arrives later.
    const ReviewErrorCode result = s.requestResult;
    // On failure the token stays 0, so the callback gets an info that tests false.
    ReviewInfo info;
    if (result == ReviewErrorCode::NoError) {
        info.token = s.nextToken++;
        s.issued.insert(info.token);
    }
    Engine::MainThread::PostAfter(s.delay, [done = std::move(done), result, info] {
        if (done) done(result, info);
    });
}

void StoreReviewClient::LaunchReviewFlow(ReviewInfo info, LaunchDone done) {
    State& s = S();
    ++s.launches;
    // With NetworkError scripted, a launch with token 1 answers NetworkError and uses it up; a
    // second launch with it answers InvalidRequest, and so does token 0, which is never issued.
    ReviewErrorCode result = s.launchResult;
    // A token serves once, whatever the launch answers.
    if (s.issued.erase(info.token) == 0) result = ReviewErrorCode::InvalidRequest;
    if (result == ReviewErrorCode::NoError) {
        ++s.dialogs;
        Engine::Log::Info("[StoreReview] review dialog requested (none is shown on the desktop)");
    }
    Engine::MainThread::PostAfter(s.delay, [done = std::move(done), result] {
        if (done) done(result);
    });
}

namespace StoreReview {

void SetDelay(double seconds) {
    // A negative or NaN delay becomes 0.
    S().delay = seconds > 0.0 ? seconds : 0.0;
}
double Delay() {
    return S().delay;
}
void SetRequestResult(ReviewErrorCode code) {
    S().requestResult = code;
}
void SetLaunchResult(ReviewErrorCode code) {
    S().launchResult = code;
}
int Requests() {
    return S().requests;
}
int Launches() {
    return S().launches;
}
int DialogsShown() {
    return S().dialogs;
}
// Callbacks already posted keep the results they captured.
void Reset() {
    S() = State{};
}

}  // namespace StoreReview
}  // namespace Platform
