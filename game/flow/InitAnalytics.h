#pragma once
// Boot step: creates the GameAnalytics, Facebook (without activate-app tracking) and Firebase
// engines, in that order, and sets up the analytics facade with them and the player's consent
// (Agree unless the player refused). Each engine's ready callback counts; the step completes
// when m_count reaches m_goal (3); later callbacks change nothing. An engine whose service
// fails never calls back, so the step gives up after c_giveUpSeconds of real time with a
// warning naming the engines still silent.

#include "flow/Operation.h"

#include <memory>
#include <string>
#include <vector>

class InitAnalytics : public Operation {
public:
    ~InitAnalytics() override;
    void Execute() override;
    static constexpr double c_giveUpSeconds = 10.0;
    int Count() const { return m_count; }
    int Goal() const { return m_goal; }

private:
    void OnEngineReady(const std::string& id);
    void Finish();
    int m_count = 0;
    int m_goal = 0;
    bool m_done = false;
    std::vector<std::string> m_waiting;  // identifiers not reported yet
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
