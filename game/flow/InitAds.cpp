/*
 * Runs the advertising start against a timer, and whichever ends first completes the boot step.
 */
#include "flow/InitAds.h"

#include "Engine/Log.h"
#include "Engine/MainThread.h"
#include "Engine/Time.h"
#include "flow/AdManager.h"

void InitAds::Execute() {
    AdManager* ads = AdManager::Instance();
    if (!ads) {
        Engine::Log::Warning("InitAds: no AdManager in the scene; going on without ads");
        Finish();
        return;
    }
    // Connected before Initialize, so a report raised inside that call is not missed.
    m_ready = ads->OnAdvertisingReady.Connect(this, &InitAds::OnAdvertisingReady);
    std::weak_ptr<bool> alive = m_alive;
    Engine::MainThread::PostAfter(c_giveUpSeconds, [this, alive] {
        // The timer can outlive the step, so expiry is tested before m_done, which is read through
        // this.
        if (alive.expired() || m_done) return;
        Engine::Log::Warning(
            "InitAds: the ad mediation service (AppLovin MAX) did not report its "
            "start within 10 s; going on without ads");
        m_ready.Disconnect();
        Finish();
    });
    ads->Initialize();
}

void InitAds::OnAdvertisingReady() {
    m_ready.Disconnect();
    Finish();
}

void InitAds::Finish() {
    if (m_done) return;
    m_done = true;
    NotifyComplete();
}
