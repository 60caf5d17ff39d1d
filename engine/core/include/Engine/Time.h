#pragma once
// Game and real time of the running frame loop. Game time advances by the frame time times
// the time scale; real time does not depend on the time scale.

namespace Engine {

// The fixed step of physics and of every fixed-step system, game seconds: the one definition.
inline constexpr float kFixedStepSeconds = 0.02f;

struct TimeState {
    double time = 0.0;                         // game seconds since start
    double realTime = 0.0;                     // real seconds since start
    float deltaTime = 0.0f;                    // game seconds of the current frame
    float unscaledDeltaTime = 0.0f;            // real seconds of the current frame
    float timeScale = 1.0f;                    // 0 pauses game time
    long long frameCount = 0;                  // frames begun since start
    int targetFrameRate = -1;                  // asked by the game; -1 for the platform default
    float fixedDeltaTime = kFixedStepSeconds;  // physics step, game seconds
};

namespace Time {
// Slack, seconds, when game time is compared with a moment it is to reach: the clock sums
// frame steps, so ten steps of 0.1 s may end a hair short of 1.0.
inline constexpr double kDeadlineSlack = 1e-9;

namespace detail {
inline TimeState clock;
}
// The one clock of the running game.
inline TimeState& State() {
    return detail::clock;
}
inline double time() {
    return State().time;
}
inline double realtimeSinceStartup() {
    return State().realTime;
}
inline float deltaTime() {
    return State().deltaTime;
}
inline float unscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
inline float timeScale() {
    return State().timeScale;
}
inline void SetTimeScale(float scale) {
    State().timeScale = scale < 0.f ? 0.f : scale;
}
inline long long frameCount() {
    return State().frameCount;
}
inline int targetFrameRate() {
    return State().targetFrameRate;
}
inline void SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps;
}
// Starts a new frame that lasted realSeconds: advances both clocks and the frame count.
void BeginFrame(float realSeconds);
// Back to zero (a new run, tests).
void Reset();
}  // namespace Time

}  // namespace Engine
