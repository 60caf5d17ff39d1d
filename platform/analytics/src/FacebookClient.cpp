/*
 * Turns each client call into one JSON line on the recorder passed at construction, and answers
 * initialization later through the main-thread dispatcher. Events are recorded whether or not
 * initialization has finished. Game code reaches the client through Current, which falls back to
 * an instance recording in memory.
 */
#include "Platform/FacebookClient.h"

namespace Platform {

namespace {
FacebookClient* g_current = nullptr;
}

FacebookClient::FacebookClient(JsonLinesRecorder& recorder, Simulation simulation)
    : m_recorder(recorder), m_simulation(std::move(simulation)) {}

void FacebookClient::Init(std::function<void()> onInitComplete) {
    // With "never" nothing is posted, so the callback does not run; any value other than "ok"
    // still answers, with initialized false.
    if (m_simulation.init == "never") return;
    const bool ok = m_simulation.init == "ok";
    // The delayed task can outlive this client, so it tests this weak reference before it touches
    // any member.
    std::weak_ptr<bool> alive = m_alive;
    Engine::MainThread::PostAfter(m_simulation.latency,
                                  [this, alive, ok, done = std::move(onInitComplete)] {
                                      if (alive.expired()) return;
                                      m_initialized = ok;
                                      m_recorder.Record({{"call", "init"}, {"initialized", ok}});
                                      if (done) done();
                                  });
}

void FacebookClient::ActivateApp() {
    m_recorder.Record({{"call", "activate_app"}});
}

void FacebookClient::SetAdvertiserIDCollectionEnabled(bool enabled) {
    m_recorder.Record({{"call", "advertiser_id_collection"}, {"enabled", enabled}});
}

void FacebookClient::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                                 const AnalyticsClientParameters& parameters) {
    nlohmann::ordered_json line{{"call", "event"}, {"name", name}};
    if (valueToSum) line["value_to_sum"] = *valueToSum;
    line["params"] = ToJson(parameters);
    m_recorder.Record(std::move(line));
}

FacebookClient& FacebookClient::Current() {
    // Declared before the fallback, which keeps a reference to it; statics are destroyed in
    // reverse order.
    static JsonLinesRecorder memory;
    static FacebookClient fallback(memory);
    return g_current ? *g_current : fallback;
}

void FacebookClient::SetCurrent(FacebookClient* client) {
    g_current = client;
}

}  // namespace Platform
