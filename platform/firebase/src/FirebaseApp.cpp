/*
 * Converts dependency statuses to and from their names, and delivers the simulated status through
 * the main-thread dispatcher after the set latency.
 */
#include "Platform/FirebaseApp.h"

#include <array>

namespace Platform {

namespace {
// Indexed by the enumerator's numeric value, so the order must match DependencyStatus: index 3 is
// UnavailableMissing in both. Both conversions below rely on it.
constexpr std::array kNames{
    "Available",           "UnavailableDisabled",   "UnavailableInvalid",
    "UnavailableMissing",  "UnavailablePermission", "UnavailableUpdaterequired",
    "UnavailableUpdating", "UnavailableOther"};
FirebaseApp* g_current = nullptr;
}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
    const auto i = static_cast<std::size_t>(status);
    return i < kNames.size() ? kNames[i] : "UnavailableOther";
}

std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) return static_cast<DependencyStatus>(i);
    return std::nullopt;
}

FirebaseApp::FirebaseApp(Simulation simulation) : m_simulation(simulation) {}

void FirebaseApp::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // Copied now, so changing the simulation during the latency does not alter this answer. The
    // task captures no pointer to the app and may outlive it.
    const DependencyStatus status = m_simulation.dependencies;
    Engine::MainThread::PostAfter(m_simulation.latency, [done = std::move(done), status] {
        if (done) done(status);
    });
}

FirebaseApp& FirebaseApp::Current() {
    static FirebaseApp fallback;
    return g_current ? *g_current : fallback;
}

void FirebaseApp::SetCurrent(FirebaseApp* app) {
    g_current = app;
}

}  // namespace Platform
