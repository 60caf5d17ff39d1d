#pragma once
// A component that records its lifecycle calls, for the scene tests.

#include "Engine/GameObject.h"

#include <string>
#include <vector>

namespace EngineTest {

inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class Probe : public Engine::Component {
public:
    std::string tag = "p";
    void Awake() override { Calls().push_back(tag + ".Awake"); }
    void OnEnable() override { Calls().push_back(tag + ".OnEnable"); }
    void Start() override { Calls().push_back(tag + ".Start"); }
    void Update() override { Calls().push_back(tag + ".Update"); }
    void LateUpdate() override { Calls().push_back(tag + ".LateUpdate"); }
    void OnDisable() override { Calls().push_back(tag + ".OnDisable"); }
    void OnDestroy() override { Calls().push_back(tag + ".OnDestroy"); }
    void OnApplicationPause(bool p) override {
        Calls().push_back(tag + (p ? ".Pause" : ".Resume"));
    }
    void OnApplicationQuit() override { Calls().push_back(tag + ".Quit"); }
};

// A component without per-frame hooks: it must stay out of the update lists.
class Passive : public Engine::Component {};

}  // namespace EngineTest
