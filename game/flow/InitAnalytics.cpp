/*
 * Hands three analytics engines to the facade and completes when all have reported or the timer
 * runs out. The counter decides completion, while the waiting list serves the text of the warning.
 * Both are filled before Setup is called, since a report arriving inside that call already needs
 * them.
 */
#include "flow/InitAnalytics.h"

#include "Corvane/Analytics/Analytics.h"
#include "Corvane/Analytics/Facebook/FacebookAnalyticsEngine.h"
#include "Corvane/Analytics/Firebase/FirebaseAnalyticsEngine.h"
#include "Corvane/Analytics/GameAnalytics/GameAnalyticsEngine.h"
#include "Engine/Log.h"
#include "Engine/MainThread.h"
#include "Engine/Time.h"
#include "flow/PlayerConsent.h"

#include <algorithm>

using namespace Corvane::Analytics;

InitAnalytics::~InitAnalytics() = default;

void InitAnalytics::Execute() {
    m_count = 0;
    std::vector<std::shared_ptr<IAnalyticsEngine>> engines{
        std::make_shared<GameAnalytics::GameAnalyticsEngine>(),
        std::make_shared<Facebook::FacebookAnalyticsEngine>(false),
        std::make_shared<Firebase::FirebaseAnalyticsEngine>(),
    };
    m_goal = static_cast<int>(engines.size());
    m_waiting = {"game_analytics", "facebook_analytics", "firebase_analytics"};
    std::weak_ptr<bool> alive = m_alive;
    Engine::MainThread::PostAfter(c_giveUpSeconds, [this, alive] {
        // The weak pointer expires with the step, so a late timer returns before it reads a
        // member.
        if (alive.expired() || m_done) return;
        std::string silent;
        for (const std::string& id : m_waiting)
            silent += (silent.empty() ? "" : ", ") + id;
        Engine::Log::Warning("InitAnalytics: no start report from " + silent +
                             " within 10 s; going on without it");
        Finish();
    });
    const Consent consent = PlayerConsent::Refused() ? Consent::Disagree : Consent::Agree;
    Analytics::Setup(consent, engines, [this, alive](const std::string& id) {
        if (!alive.expired()) OnEngineReady(id);
    });
}

void InitAnalytics::OnEngineReady(const std::string& id) {
    if (m_done) return;
    // An id that is not in the list removes nothing but still raises the count below, so the names
    // in m_waiting have to match the reported ids.
    m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), id), m_waiting.end());
    ++m_count;
    if (m_count == m_goal) Finish();
}

void InitAnalytics::Finish() {
    if (m_done) return;
    m_done = true;
    NotifyComplete();
}
