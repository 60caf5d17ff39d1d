#pragma once
// The worker configuration: every worker kind and every customer kind (an entry whose template
// is a customer), with the bounds of the level curves and the price curve. It sits inside the
// AI manager's fields in the scene, since its entries name character templates:
//
//   "m_workersConfig": { "Workers": [ { "WorkerId": "farmer", "Resource": "apple",
//                                        "Worker": "template:WorkerFarmer", "OneUnitPerLevel":
//                                        true, "RoomName": "room1" } ],
//                        "Speeds": { "min": 0.5, "max": 2 }, "PriceStart": 50 }

#include "Engine/Object.h"
#include "Varo/Types/MinMaxFloat.h"
#include "Varo/Types/MinMaxInt.h"

#include <string>
#include <vector>

namespace Engine {
class GameObject;
}
class AIWorker;

struct WorkerData {
    std::string WorkerId;  // from the WorkerIds list
    std::string Resource;  // what the kind works with; "stone" for stone workers
    Engine::Handle<Engine::GameObject> ViewTemplate;  // the kind's cart in the hire view
    Engine::Handle<AIWorker> Worker;                  // the character template hired for the kind
    bool OneUnitPerLevel = false;    // true: each level is one more unit of level 1
    std::string RoomName = "room1";  // lower-case name of the kind's room

    template <class V>
    void Visit(V& v) {
        v("WorkerId", WorkerId);
        v("Resource", Resource);
        v("ViewTemplate", ViewTemplate);
        v("Worker", Worker);
        v("OneUnitPerLevel", OneUnitPerLevel);
        v("RoomName", RoomName);
    }
};

struct WorkersData {
    std::vector<WorkerData> Workers;
    Varo::Types::MinMaxFloat Speeds{0.5f, 2.f};  // speed curve bounds
    Varo::Types::MinMaxInt Capacities{5, 20};    // capacity curve bounds
    float StatsCurveCoef = 0.1f;                 // steepness of the speed and capacity curves
    float PriceCurveCoef = 2.f;                  // price growth per level
    int PriceStart = 50;                         // price of level 0 before rounding
    int PriceRounding = 50;                      // prices are multiples of this
    // The highest level a worker kind reaches (content: the level's own setting); stored
    // levels above it are held to it.
    int MaxLevel = 20;
    static constexpr int c_maxLevelLimit = 1'000'000;
    // Each level of a one-unit-per-level kind is a character in the scene: such a kind stops
    // at this many, whatever MaxLevel says. A single rising unit goes on to MaxLevel.
    static constexpr int c_maxUnits = 20;

    // The highest level of that kind.
    int HighestLevel(const WorkerData& data) const {
        return data.OneUnitPerLevel && MaxLevel > c_maxUnits ? c_maxUnits : MaxLevel;
    }

    template <class V>
    void Visit(V& v) {
        v("Workers", Workers);
        v("Speeds", Speeds);
        v("Capacities", Capacities);
        v("StatsCurveCoef", StatsCurveCoef);
        v("PriceCurveCoef", PriceCurveCoef);
        v("PriceStart", PriceStart);
        v("PriceRounding", PriceRounding);
        v("MaxLevel", MaxLevel);
        if constexpr (requires { v.Fail(std::string(), std::string()); }) {
            if (MaxLevel < 1 || MaxLevel > c_maxLevelLimit)
                v.Fail(v.pointer() + "/MaxLevel",
                       "must lie between 1 and " + std::to_string(c_maxLevelLimit));
        }
    }
};
