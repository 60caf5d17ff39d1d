#pragma once
// Stand-in for the Firebase client's app: the asynchronous check-and-repair of its
// dependencies, shared by analytics and remote configuration. The status comes back on the
// main thread, through the dispatcher, after the simulated latency.

#include "Engine/MainThread.h"
#include "Engine/Time.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

// "Available", "UnavailableMissing", ...
std::string_view DependencyStatusName(DependencyStatus status);
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name);

struct FirebaseSimulation {
    DependencyStatus dependencies = DependencyStatus::Available;
    double latency = 0.0;  // real seconds until the status arrives
};

class FirebaseApp {
public:
    using Simulation = FirebaseSimulation;

    explicit FirebaseApp(Simulation simulation = {});

    // Checks (and would repair) the client's dependencies; `done` gets the status on the main
    // thread.
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    // The default app handle: an id, the same for the whole run.
    int DefaultInstance() const { return 1; }

    Simulation& simulation() { return m_simulation; }

    // The app of this run: the one installed, or a default with the default simulation.
    static FirebaseApp& Current();
    static void SetCurrent(FirebaseApp* app);

private:
    Simulation m_simulation;
};

}  // namespace Platform
