// The performance adapter's steps and the capture switch.

#include "Engine/CanvasGroup.h"
#include "Engine/Input.h"
#include "Engine/InputSystem.h"
#include "Engine/KeyBindings.h"
#include "Engine/Log.h"
#include "Engine/RenderPipelineSettings.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "flow/PerfAdapter.h"
#include "flow/PerformancesAdaptation.h"
#include "flow/UAModifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// Each test plays frames by hand and reads game time, so the expected durations follow from the
// frame lengths passed in. `doneAt` stays negative until the adapter reports that it is done.
class PerfAdapterTest : public ::testing::Test {
protected:
    PerfAdapterTest() {
        Time::Reset();
        Scene::SetCurrent(&scene);
        GameObject* go = scene.CreateGameObject("Perf");
        settings = go->AddComponent<RenderPipelineSettings>();
        adapter = go->AddComponent<PerfAdapter>();
        connections +=
            adapter->OnPerformancesOptimized.Connect([this] { doneAt = Time::State().time; });
    }
    // The time scale and the current scene are static state that would leak into later tests. This
    // body runs before the members go, so the current scene is cleared while `scene` still exists.
    ~PerfAdapterTest() override {
        Time::SetTimeScale(1.f);
        Scene::SetCurrent(nullptr);
    }
    // Plays frames whose real length is `realSeconds` until the adapter is done or `limit`
    // game seconds have passed; returns the render scales seen, one per change.
    std::vector<float> Run(float realSeconds, float limit = 20.f) {
        std::vector<float> scales;
        // The limit counts game time, which stands still at time scale 0, so set the scale back
        // above zero before calling this.
        while (doneAt < 0 && Time::State().time < limit) {
            scene.Frame(realSeconds);
            // A scale is added only when it differs from the last one listed, so a steady scale
            // gives one entry however many frames it lasts.
            if (scales.empty() || scales.back() != settings->renderScale())
                scales.push_back(settings->renderScale());
        }
        return scales;
    }

    Scene scene;
    RenderPipelineSettings* settings = nullptr;
    PerfAdapter* adapter = nullptr;
    double doneAt = -1;
    // Declared last and so destroyed first: the listeners are dropped before the adapter they hang
    // on and before `doneAt`, which one of them writes.
    Engine::Connections connections;  // the test's listeners
};

TEST_F(PerfAdapterTest, AFastMachineStopsAfterTheFirstMeasurementAtFullScale) {
    ScopedLogCapture log;
    adapter->Optimize();
    const auto scales = Run(1.f / 60);
    EXPECT_EQ(scales, (std::vector<float>{1.f}));
    EXPECT_NEAR(doneAt, 1.0, 3.0 / 60) << "one measurement of a second";
    int lines = 0;
    // `rfind` from position 0 tests for a prefix, and its bool result adds 1 per match. The scale
    // and "CURRENT" have no space between them, so the log text must keep that exact form.
    for (const auto& line : log->Lines())
        lines += line.message.rfind("Scale : 1CURRENT FPS : ", 0) == 0;
    EXPECT_EQ(lines, 1);
}

TEST_F(PerfAdapterTest, ASlowMachineEndsAtTheLowestScaleAfterEightMeasurements) {
    ScopedLogCapture log;
    adapter->Optimize();
    const auto scales = Run(1.f / 20);
    // Eight scales from 1 down to 0.3 mean seven changes, 0.1 each on average. The test stops here
    // on a mismatch, which keeps `front` and `back` off an empty vector.
    ASSERT_EQ(scales.size(), 8u);
    EXPECT_FLOAT_EQ(scales.front(), 1.f);
    EXPECT_NEAR(scales.back(), 0.3f, 1e-5f);
    // Eight measurements of about a second each. A frame lasts 0.05 s here, so the tolerance of
    // 0.5 s leaves room for ten frames of overrun in total.
    EXPECT_NEAR(doneAt, 8.0, 0.5);
    int lines = 0;
    for (const auto& line : log->Lines())
        lines += line.message.rfind("Scale : ", 0) == 0;
    EXPECT_EQ(lines, 8);
}

TEST_F(PerfAdapterTest, AMeasurementWaitsWhileTheGameIsPaused) {
    adapter->Optimize();
    // The pause comes after `Optimize`, so it is a measurement already asked for that has to wait.
    // The 300 frames of 1/60 s make five real seconds, well past the one second a measurement
    // takes.
    Time::SetTimeScale(0.f);
    for (int i = 0; i < 300; ++i)
        scene.Frame(1.f / 60);
    EXPECT_LT(doneAt, 0) << "five real seconds at time scale 0 measure nothing";
    Time::SetTimeScale(1.f);
    Run(1.f / 60);
    EXPECT_GT(doneAt, 0);
}

TEST_F(PerfAdapterTest, TheBootStepCompletesWhenTheAdapterIsDone) {
    ScopedLogCapture log;
    PerformancesAdaptation step;
    bool complete = false;
    // Connected before `Execute`, so a completion raised inside that call would be noticed by the
    // check right after it.
    connections += step.OnOperationComplete.Connect([&] { complete = true; });
    step.Execute();
    EXPECT_FALSE(complete);
    Run(1.f / 60);
    EXPECT_TRUE(complete);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Init Complete"));
}

class UAModifierTest : public ::testing::Test {
protected:
    UAModifierTest() {
        Time::Reset();
        Scene::SetCurrent(&scene);
        scene.AddSystem<InputSystem>();
        hud = scene.CreateGameObject("HUD");
        hud->AddComponent<Canvas>();
        part = scene.CreateGameObject("Part");
        part->AddComponent<UIRect>();
        part->AddComponent<CanvasGroup>()->SetAlpha(0.4f);  // dimmed before the first press
        hidden = scene.CreateGameObject("Props");
        shown = scene.CreateGameObject("Clean");
        shown->SetActive(false);
        both = scene.CreateGameObject("Both");
        modifier = scene.CreateGameObject("Capture")->AddComponent<UAModifier>();
        modifier->CanvasToHide.emplace_back(hud->GetComponent<Canvas>());
        modifier->UIToHide.emplace_back(part->GetComponent<UIRect>());
        // `both` stands in the two lists on purpose: its final state shows which list the modifier
        // handles last.
        modifier->GOToHide = {hidden, both};
        modifier->GOTOShow = {shown, both};
        scene.Frame(1.f / 60);
        KeyBindings::SetDebugKeysEnabled(true);  // as with the debug overlay open
    }
    ~UAModifierTest() override {
        KeyBindings::SetDebugKeysEnabled(false);
        Scene::SetCurrent(nullptr);
    }
    void Press() {
        Input::FeedKeyPress(Engine::Key::U);
        scene.Frame(1.f / 60);
    }
    // Does not check for a missing group. `hud` starts without one, so a test must assert that the
    // group exists before asking for its alpha.
    float Alpha(GameObject* go) { return go->GetComponent<CanvasGroup>()->alpha(); }

    Scene scene;
    GameObject *hud, *part, *hidden, *shown, *both;
    UAModifier* modifier;
};

TEST_F(UAModifierTest, APressHidesTheInterfaceAndSwapsObjectsTheNextPutsThemBack) {
    Press();
    EXPECT_TRUE(modifier->IsOn());
    ASSERT_NE(hud->GetComponent<CanvasGroup>(), nullptr) << "a group is added where none was";
    EXPECT_EQ(Alpha(hud), 0.f);
    EXPECT_EQ(Alpha(part), 0.f);
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_TRUE(both->activeSelf()) << "the later step of the two wins";

    scene.Frame(1.f / 60);  // no press, no change
    EXPECT_TRUE(modifier->IsOn());

    Press();
    EXPECT_FALSE(modifier->IsOn());
    EXPECT_EQ(Alpha(hud), 1.f);
    EXPECT_EQ(Alpha(part), 1.f) << "back to fully visible, also what was dimmed before";
    EXPECT_TRUE(hidden->activeSelf());
    EXPECT_FALSE(shown->activeSelf());
    // The way back keeps the order of the lists: `GOToHide` is switched on first, then `GOTOShow`
    // off, so an object in both ends inactive.
    EXPECT_FALSE(both->activeSelf());
}

TEST_F(UAModifierTest, TheKeyWorksWithoutTheDebugOverlay) {
    // Capture mode records the game as players see it, so it needs no debug overlay open.
    KeyBindings::SetDebugKeysEnabled(false);
    Press();
    EXPECT_TRUE(modifier->IsOn());
    EXPECT_FALSE(hidden->activeSelf());
}

}  // namespace
