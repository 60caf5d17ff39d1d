/*
 * Turns a worker's level into speed, capacity and price, using the curves in m_workersConfig. The
 * level is read from the save manager under a key per worker id; the stat methods take it as an
 * argument and store nothing, so they can be asked about a level not yet reached.
 */
#include "AIManager.h"

#include "Engine/Log.h"
#include "Varo/Core/SaveManager.h"

#include <cmath>
#include <limits>

namespace {

// The float nearest to 2 / pi.
constexpr float c_twoOverPi = 0.63661975f;
constexpr std::string_view c_levelKey = "w_level";  // + worker id

std::string LevelKey(std::string_view workerId) {
    std::string key(c_levelKey);
    key += workerId;
    return key;
}

// A float price outside the int range (absurd curve values) saturates instead of overflowing.
int SaturatingInt(float value) {
    if (!(value == value)) return 0;  // NaN
    // As a float the largest int becomes 2147483648, one too many, so the test must include
    // equality for the cast below to stay in range.
    if (value >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

bool AIManager::IsWorkerAvailable(std::string_view) const { return true; }

int AIManager::GetWorkerLevel(std::string_view workerId) const {
    Varo::Core::SaveManager* save = Varo::Core::SaveManager::Instance();
    if (!save) {
        Engine::Log::Warning("AIManager: no save manager, worker levels read as 0");
        return 0;
    }
    return save->GetInt(LevelKey(workerId), 0);
}

// Level 0 gives 0, and with a positive coefficient the result climbs towards 1: coefficient 1 at
// level 1 gives about 0.5.
float AIManager::CurveFactor(int level) const {
    return c_twoOverPi * std::atan(m_workersConfig.StatsCurveCoef * static_cast<float>(level));
}

float AIManager::GetRangeFloatValue(const Varo::Types::MinMaxFloat& range, int level) const {
    return range.min + CurveFactor(level) * (range.max - range.min);
}

int AIManager::GetRangeIntValue(const Varo::Types::MinMaxInt& range, int level) const {
    const float value =
        static_cast<float>(range.min) +
        CurveFactor(level) * static_cast<float>(range.max - range.min);
    // Halves go to the even neighbour in the default rounding mode, so 2.5 becomes 2.
    return SaturatingInt(std::nearbyint(value));
}

float AIManager::GetSpeedFromLevel(std::string_view, int level) const {
    return GetRangeFloatValue(m_workersConfig.Speeds, level);
}

int AIManager::GetCapactityFromLevel(std::string_view, int level) const {
    return GetRangeIntValue(m_workersConfig.Capacities, level);
}

int AIManager::GetPriceForLevel(std::string_view, int level) const {
    const float raw = m_workersConfig.PriceCurveCoef * static_cast<float>(level) +
                      static_cast<float>(m_workersConfig.PriceStart);
    // A rounding step of zero or less would divide by zero: the price is then only rounded to
    // the nearest coin.
    if (m_workersConfig.PriceRounding <= 0) return SaturatingInt(std::floor(raw + 0.5f));
    const float rounding = static_cast<float>(m_workersConfig.PriceRounding);
    // Nearest multiple, halves upward: a raw 110 with step 25 gives 4.4, then 4, so 100; 112.5
    // gives 125.
    return SaturatingInt(std::floor(raw / rounding + 0.5f) * rounding);
}

// The pointer leads into the configuration's own list, so do not keep it across changes to that
// list.
const WorkerData* AIManager::GetDataFromId(std::string_view workerId) const {
    for (const WorkerData& data : m_workersConfig.Workers)
        if (data.WorkerId == workerId) return &data;
    return nullptr;
}
