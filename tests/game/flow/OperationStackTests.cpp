/*
 * Checks that a stack of operations runs its steps one at a time, in the order they were added,
 * and reports its end once. Small steps that finish at once, on demand or twice are handed to the
 * stack, which is then launched; the tests read its progress from counters, a completion listener
 * and the captured log. The timed step is driven by playing scene frames, so nothing waits in real
 * time. The engine clock is shared between tests, so it is reset before each one.
 */
#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Varo/Core/BaseGameManager.h"
#include "flow/OperationStack.h"
#include "flow/WaitSeconds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Engine;
using Strings = std::vector<std::string>;

namespace {

// Completes inside its own Execute().
class ImmediateStep : public Operation {
public:
    void Execute() override { NotifyComplete(); }
};

// Completes when the test says so, as a service callback would.
class ManualStep : public Operation {
public:
    int executed = 0;
    void Execute() override { ++executed; }
    void Finish() { NotifyComplete(); }
};

// Raises its completion twice in a row.
class StutteringStep : public Operation {
public:
    // The second signal goes straight to the event, past NotifyComplete(), so a check made there
    // could not hide the repeat from the stack.
    void Execute() override {
        NotifyComplete();
        OnOperationComplete.Raise();
    }
};

Strings Messages(const CaptureSink& sink) {
    Strings out;
    for (const LogLine& line : sink.Lines())
        out.push_back(line.message);
    return out;
}

class OperationStackTest : public ::testing::Test {
protected:
    OperationStackTest() { Time::Reset(); }
    template <class T, class... Args>
    T* Add(Args&&... args) {
        auto op = std::make_unique<T>(std::forward<Args>(args)...);
        // The stack owns the step after the move, so the plain pointer is taken first. Tests call
        // Finish() through it even after the step has completed, which relies on the stack keeping
        // finished steps alive.
        T* raw = op.get();
        stack.AddOperation(std::move(op));
        return raw;
    }
    // Members are destroyed in reverse order: the listeners first, then the scene, and the stack
    // after both. The counter is declared first, so it outlives the listeners that count into it.
    int completions = 0;
    OperationStack stack;
    ScopedLogCapture log;
    Scene scene;
    Engine::Connections connections;  // the test's listeners
};

TEST_F(OperationStackTest, EmptyRunCompletesAtOnce) {
    connections += stack.OnComplete.Connect([&] { ++completions; });
    stack.Launch();
    EXPECT_EQ(Messages(*log), (Strings{"Operation Stack Complete"}));
    EXPECT_EQ(log->Lines()[0].level, LogLevel::Info);
    EXPECT_EQ(completions, 1);
}

TEST_F(OperationStackTest, SynchronousStepsRunNestedWithinTheLaunch) {
    for (int i = 0; i < 3; ++i)
        Add<ImmediateStep>();
    connections += stack.OnComplete.Connect([&] { ++completions; });
    stack.Launch();
    EXPECT_EQ(completions, 1) << "the whole run inside Launch()";
    EXPECT_EQ(Messages(*log),
              (Strings{"Starting : ImmediateStep", "Operation Complete : ImmediateStep",
                       "Starting : ImmediateStep", "Operation Complete : ImmediateStep",
                       "Starting : ImmediateStep", "Operation Complete : ImmediateStep",
                       "Operation Stack Complete"}));
    EXPECT_EQ(stack.PendingCount(), 0u);
}

TEST_F(OperationStackTest, EachStepWaitsForTheOneBefore) {
    ManualStep* first = Add<ManualStep>();
    ManualStep* second = Add<ManualStep>();
    connections += stack.OnComplete.Connect([&] { ++completions; });
    stack.Launch();
    EXPECT_EQ(first->executed, 1);
    EXPECT_EQ(second->executed, 0);
    EXPECT_EQ(stack.CurrentOperation(), first);

    first->Finish();
    EXPECT_EQ(second->executed, 1);
    // The second step is current by now. A stack that took any signal for the current step's would
    // end here with that step unfinished.
    first->Finish();  // a late second signal from a finished step
    EXPECT_EQ(completions, 0);
    second->Finish();
    EXPECT_EQ(completions, 1);
    second->Finish();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(log->Count("Operation Complete : ManualStep"), 2);
}

TEST_F(OperationStackTest, StepCompletingTwiceAdvancesOnce) {
    Add<StutteringStep>();
    ManualStep* next = Add<ManualStep>();
    stack.Launch();
    // Both signals arrive inside Launch(). Had the second one counted, it would have passed for
    // the waiting step's and completed the stack before next->Finish().
    EXPECT_EQ(next->executed, 1);
    EXPECT_EQ(log->Count("Operation Complete : StutteringStep"), 1);
    next->Finish();
    EXPECT_EQ(log->Count("Operation Stack Complete"), 1);
}

TEST_F(OperationStackTest, SecondLaunchDoesNothing) {
    ManualStep* step = Add<ManualStep>();
    stack.Launch();
    stack.Launch();
    EXPECT_EQ(step->executed, 1);
}

// ---------------------------------------------------------------------------------------------
// WaitSeconds

class Host : public Component {};

TEST_F(OperationStackTest, WaitSecondsCompletesAfterItsGameTime) {
    Component* host = scene.CreateGameObject("Host")->AddComponent<Host>();
    Add<WaitSeconds>(0.15f, host);
    double completedAt = -1;
    connections += stack.OnComplete.Connect([&] { completedAt = Time::time(); });
    const float dt = 0.01f;
    scene.Frame(dt);
    const double startedAt = Time::time();
    stack.Launch();
    EXPECT_EQ(log->Count("Starting : WaitSeconds"), 1);
    // Thirty frames of 0.01 s give 0.3 s, twice the wait, so a step that never ends fails the test
    // instead of hanging it. A negative completedAt marks a run still going.
    for (int i = 0; i < 30 && completedAt < 0; ++i)
        scene.Frame(dt);
    ASSERT_GE(completedAt, 0) << "never completed";
    // With a 0.15 s wait and 0.01 s frames the end has to fall between 0.15 and 0.16 s; the 1e-6
    // absorbs rounding.
    EXPECT_GE(completedAt - startedAt, 0.15 - 1e-6);
    EXPECT_LE(completedAt - startedAt, 0.15 + dt + 1e-6) << "on the first frame past the wait";
    EXPECT_EQ(log->Count("Operation Complete : WaitSeconds"), 1);
}

TEST_F(OperationStackTest, WaitSecondsDoesNotAdvanceWithTimeStopped) {
    Component* host = scene.CreateGameObject("Host")->AddComponent<Host>();
    Add<WaitSeconds>(0.15f, host);
    connections += stack.OnComplete.Connect([&] { ++completions; });
    stack.Launch();
    // The 120 frames are 2 s unscaled, far past the 0.15 s wait, yet count for nothing at scale 0.
    // The 12 frames played after the scale returns to 1 add 0.2 s, enough to finish.
    Time::SetTimeScale(0.f);
    for (int i = 0; i < 120; ++i)
        scene.Frame(1.f / 60);
    EXPECT_EQ(completions, 0);
    Time::SetTimeScale(1.f);
    for (int i = 0; i < 12; ++i)
        scene.Frame(1.f / 60);
    EXPECT_EQ(completions, 1);
}

TEST_F(OperationStackTest, WaitSecondsRunsOnTheGameManagerByDefault) {
    auto* manager = scene.CreateGameObject("Game")->AddComponent<Varo::Core::BaseGameManager>();
    Add<WaitSeconds>(0.05f);
    connections += stack.OnComplete.Connect([&] { ++completions; });
    stack.Launch();
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(scene.Sequences().RunningCount(), 1u);
    // Destroying the host ends its running sequence, so the 0.1 s frame that follows, twice the
    // wait, completes nothing.
    scene.DestroyImmediate(&manager->gameObject());
    scene.Frame(0.1f);
    EXPECT_EQ(completions, 0) << "the wait went with its host";
    EXPECT_EQ(scene.Sequences().RunningCount(), 0u);
}

TEST_F(OperationStackTest, WaitSecondsWithoutHostWarnsAndCompletes) {
    Add<WaitSeconds>(1.f);
    connections += stack.OnComplete.Connect([&] { ++completions; });
    stack.Launch();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(log->Contains(LogLevel::Warning,
                              "WaitSeconds has no active host component; completing at once"));
}

TEST(WaitSecondsTest, RunnerGoingAwayStopsAPendingWait) {
    Time::Reset();
    Scene scene;
    Component* host = scene.CreateGameObject("Host")->AddComponent<Host>();
    {
        // The inner scope destroys the stack, and the wait it owns, while the scene and the host
        // live on. The wait has to take its sequence off the scene as it goes.
        OperationStack stack;
        auto wait = std::make_unique<WaitSeconds>(0.1f, host);
        stack.AddOperation(std::move(wait));
        stack.Launch();
        EXPECT_EQ(scene.Sequences().RunningCount(), 1u);
    }
    EXPECT_EQ(scene.Sequences().RunningCount(), 0u);
    scene.Frame(0.2f);  // nothing left to resume into freed memory
}

}  // namespace
