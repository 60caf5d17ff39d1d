#pragma once
// Stand-in for the Facebook client: initialisation with a completion callback (delivered on
// the main thread after the simulated latency; it can fail, leaving the client uninitialised,
// or never answer), the app-activation event, the advertiser-id collection switch and app
// events with a name, an optional value to sum and parameters. Every call is recorded.

#include "Engine/MainThread.h"
#include "Engine/Time.h"
#include "Platform/AnalyticsValue.h"
#include "Platform/JsonLinesRecorder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Platform {

struct FacebookSimulation {
    std::string init = "ok";  // "ok", "fail" or "never"
    double latency = 0.0;     // real seconds until the init callback
};

class FacebookClient {
public:
    using Simulation = FacebookSimulation;

    FacebookClient(JsonLinesRecorder& recorder, Simulation simulation = {});

    bool IsInitialized() const { return m_initialized; }
    void Init(std::function<void()> onInitComplete);
    void ActivateApp();
    void SetAdvertiserIDCollectionEnabled(bool enabled);
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const AnalyticsClientParameters& parameters);

    Simulation& simulation() { return m_simulation; }

    static FacebookClient& Current();
    static void SetCurrent(FacebookClient* client);

private:
    JsonLinesRecorder& m_recorder;
    Simulation m_simulation;
    bool m_initialized = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Platform
