#pragma once
// The AI manager: the customer side (a spawning loop that lines customers up and hands free
// machines to the first in line) and the worker side (levels stored per kind, the stats and
// prices that come from a level, buying a level).
//
// Level curves, with g(level) = (2 / pi) * atan(StatsCurveCoef * level) in float:
//   speed    = Speeds.min + g * (Speeds.max - Speeds.min)
//   capacity = nearbyint(Capacities.min + g * (Capacities.max - Capacities.min))
//   price    = floor((PriceCurveCoef * level + PriceStart) / PriceRounding + 0.5) * PriceRounding

#include "Varo/Core/SingletonMB.h"
#include "Varo/Types/MinMaxFloat.h"
#include "Varo/Types/MinMaxInt.h"
#include "WorkersData.h"

#include <string>
#include <string_view>

class AIManager : public Varo::Core::SingletonMB<AIManager> {
public:
    // Worker side.
    const WorkersData& WorkersConfig() const { return m_workersConfig; }
    WorkersData& WorkersConfig() { return m_workersConfig; }
    // Every kind can be hired.
    bool IsWorkerAvailable(std::string_view workerId) const;
    // The stored level of a kind ("w_level" + id); a missing key is stored as 0.
    int GetWorkerLevel(std::string_view workerId) const;
    // Walking speed factor at that level (the agent walks 3 times this); resource is unused.
    float GetSpeedFromLevel(std::string_view resource, int level) const;
    // Carrying capacity at that level; workerId is unused.
    int GetCapactityFromLevel(std::string_view workerId, int level) const;
    // Price of going from level to level + 1; workerId is unused.
    int GetPriceForLevel(std::string_view workerId, int level) const;
    // The first entry of the configuration with that id; none when there is none.
    const WorkerData* GetDataFromId(std::string_view workerId) const;

    template <class V>
    void Visit(V& v) {
        SingletonMB<AIManager>::Visit(v);
        v("m_useWaitingLine", m_useWaitingLine);
        v("m_workersConfig", m_workersConfig);
    }

private:
    float GetRangeFloatValue(const Varo::Types::MinMaxFloat& range, int level) const;
    int GetRangeIntValue(const Varo::Types::MinMaxInt& range, int level) const;
    float CurveFactor(int level) const;

    bool m_useWaitingLine = true;  // customers queue before a machine is free
    WorkersData m_workersConfig;
};
