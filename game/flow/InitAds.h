#pragma once
// Boot step: starts the ads (AdManager::Initialize) and completes when the advertising policy
// raises OnAdvertisingReady. An ad service that never reports its start would hold the boot,
// so the step gives up after c_giveUpSeconds of real time with a warning and goes on without
// ads; a late report changes nothing then.

#include "flow/Operation.h"

#include <memory>

class InitAds : public Operation {
public:
    void Execute() override;
    static constexpr double c_giveUpSeconds = 10.0;

private:
    void OnAdvertisingReady();
    void Finish();
    bool m_done = false;
    Engine::Connection m_ready;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
