/*
 * Gives animation tests a private assets folder on disk and a component that logs each animation
 * event it receives. A test writes controller JSON through the fixture, lets the engine load it by
 * name, runs frames and then compares the log. The assets root and the game clock are global
 * engine state, so the fixture sets them before each test and puts the root and time scale back
 * afterwards.
 */
#pragma once
// A temporary assets folder holding controller assets, and a receiver that records events.

#include "Engine/AnimationEventReceiver.h"
#include "Engine/Animator.h"
#include "Engine/Resources.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace EngineTest {

// The defaulted equality compares the float and double exactly, so expected values should be exact
// binary fractions such as 0.25 or 1.5.
struct Heard {
    std::string function, text;
    int number;
    float value;
    double at;  // game time of delivery
    bool operator==(const Heard&) const = default;
};

class Recorder : public Engine::Component, public Engine::AnimationEventReceiver {
public:
    std::vector<Heard> heard;
    void OnAnimationEvent(const Engine::AnimationEvent& e) override {
        heard.push_back({e.functionName, e.stringParameter, e.intParameter, e.floatParameter,
                         Engine::Time::time()});
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& h : heard)
            out.push_back(h.text);
        return out;
    }
};

class AssetsFolder : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name make the folder unique per test; removing it first clears what an
        // aborted run left behind.
        root = std::filesystem::temp_directory_path() /
               (std::string("anim-") + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Resources" / "Animations");
        Engine::Resources::SetAssetsRoot(root);
    }
    void TearDown() override {
        Engine::Time::SetTimeScale(1.f);
        Engine::Resources::SetAssetsRoot({});
        std::filesystem::remove_all(root);
    }
    void Write(const std::string& name, const std::string& json) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the cache is cleared and a later load reads it.
        std::ofstream(root / "Resources" / "Animations" / (name + ".json")) << json;
        Engine::Resources::ClearCache();
    }
    std::filesystem::path root;
};

}  // namespace EngineTest
