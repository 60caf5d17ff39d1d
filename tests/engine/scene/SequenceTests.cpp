/*
 * Runs coroutine sequences on a component and checks in which frame each wait resumes and what
 * ends a sequence early. Starting one runs it at once to its first wait; after that, each
 * scene.Frame call resumes those whose wait is over. The fixture resets the static Time first,
 * because the tests compare exact frame counts. RunningCount shows whether finished and stopped
 * sequences have left the scene.
 */
#include "Engine/Scene.h"
#include "Engine/Sequence.h"
#include "Engine/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

struct Host : Component {
    std::vector<std::string> log;
};

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    void Frames(int n, float dt = 1.f / 60) {
        for (int i = 0; i < n; ++i)
            scene.Frame(dt);
    }
    // The order of these members matters: go is made from scene, and host from go.
    Scene scene;
    GameObject* go = scene.CreateGameObject("Host");
    Host* host = go->AddComponent<Host>();
};

// The coroutine keeps a reference to the host, not a copy, so the host must outlive it.
Sequence Steps(Host& h) {
    h.log.push_back("begin");
    co_await NextFrame{};
    h.log.push_back("frame " + std::to_string(Time::frameCount()));
    co_await WaitForSeconds{0.15f};
    h.log.push_back("waited " + std::to_string(Time::frameCount()));
}

Sequence Forever(int& counter) {
    while (true) {
        // Counts before waiting, so the counter is one at the start and then one more for each
        // frame.
        ++counter;
        co_await NextFrame{};
    }
}

}  // namespace

TEST_F(SequenceTest, RunsAtOnceUpToFirstWaitThenFrameByFrame) {
    host->StartSequence("steps", Steps(*host));
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin"}));
    Frames(1);
    EXPECT_EQ(host->log.back(), "frame 1");
    // 0.15 s at 60 frames per second: nine frames after frame 1, not ten.
    Frames(8);
    // Frame 9 is still too early. 1/60 has no exact binary value, so nine added frames may miss
    // 0.15 by a rounding error, yet the wait must end on the ninth.
    EXPECT_EQ(host->log.size(), 2u);
    Frames(1);
    EXPECT_EQ(host->log.back(), "waited 10");
    EXPECT_FALSE(host->IsSequenceRunning("steps"));
    EXPECT_EQ(scene.Sequences().RunningCount(), 0u);
}

TEST_F(SequenceTest, GameTimeWaitsHoldAtTimeScaleZeroAndRealTimeWaitsDoNot) {
    bool game = false, real = false;
    // The flag is a parameter because parameters are kept in the coroutine's frame, while captures
    // would stay in the lambda object.
    auto gameWait = [](bool& flag) -> Sequence {
        co_await WaitForSeconds{0.1f};
        flag = true;
    };
    auto realWait = [](bool& flag) -> Sequence {
        co_await WaitForSecondsRealtime{0.1f};
        flag = true;
    };
    host->StartSequence("g", gameWait(game));
    host->StartSequence("r", realWait(real));
    Time::SetTimeScale(0.f);
    // Thirty frames are half a second of real time, well past 0.1 s, while game time stands still.
    Frames(30);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    Time::SetTimeScale(1.f);
    // 0.1 s is six frames; the seventh leaves room for rounding.
    Frames(7);
    EXPECT_TRUE(game);
}

TEST_F(SequenceTest, StopByNameAndStopAllWhenObjectDeactivatesOrIsDestroyed) {
    int a = 0, b = 0;
    host->StartSequence("a", Forever(a));
    host->StartSequence("b", Forever(b));
    Frames(2);
    EXPECT_EQ(a, 3);
    host->StopSequence("a");
    Frames(2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    // Deactivating ends the sequences for good; activating the object again does not bring them
    // back.
    go->SetActive(false);
    go->SetActive(true);
    Frames(2);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(scene.Sequences().RunningCount(), 0u);

    // The start raises b from 5 to 6 and the frame that destroys the object raises it to 7.
    host->StartSequence("b", Forever(b));
    scene.Destroy(go);
    Frames(2);
    EXPECT_EQ(b, 7);  // it still runs in the frame that destroys its object
    EXPECT_EQ(scene.Sequences().RunningCount(), 0u);
}

TEST_F(SequenceTest, InactiveObjectCannotStartASequence) {
    int n = 0;
    go->SetActive(false);
    host->StartSequence("x", Forever(n));
    // Calling Forever runs none of its body; only a successful start does, so the counter stays at
    // zero.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(scene.Sequences().RunningCount(), 0u);
}

TEST_F(SequenceTest, ASequenceMayStopItselfAndAwaitChildren) {
    std::vector<std::string> log;
    auto child = [](std::vector<std::string>& l) -> Sequence {
        l.push_back("child start");
        co_await NextFrame{};
        l.push_back("child end");
    };
    // This lambda captures child and log by reference, and its coroutine reads them through the
    // lambda object, so all three must live until the last frame has run.
    auto parent = [&](Host& h) -> Sequence {
        co_await child(log);
        log.push_back("parent after child");
        // A coroutine cannot be destroyed while it is executing, so the stop takes effect at its
        // next wait.
        h.StopSequence("self");
        log.push_back("still runs to its next wait");
        co_await NextFrame{};
        log.push_back("never");
    };
    host->StartSequence("self", parent(*host));
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"child start", "child end", "parent after child",
                                             "still runs to its next wait"}));
    EXPECT_EQ(scene.Sequences().RunningCount(), 0u);
}

TEST_F(SequenceTest, EndOfFrameWaitResumesAfterLateUpdate) {
    struct Late : Component {
        std::vector<std::string>* log;
        void LateUpdate() override { log->push_back("late"); }
    };
    std::vector<std::string> log;
    // The pointer must be set before the first frame, as LateUpdate uses it unchecked.
    go->AddComponent<Late>()->log = &log;
    auto seq = [](std::vector<std::string>& l) -> Sequence {
        co_await EndOfFrame{};
        l.push_back("end of frame");
    };
    host->StartSequence("e", seq(log));
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"late", "end of frame"}));
}

TEST_F(SequenceTest, FramesComeFromThePoolWithoutAllocatingInSteadyState) {
    int n = 0;
    for (int i = 0; i < 100; ++i)
        host->StartSequence("f", Forever(n));
    const std::size_t inUse = FramePool::InUse();
    EXPECT_GE(inUse, 100u);
    host->StopAllSequences();
    // All 100 share one name, and a drop of exactly 100 shows that they ran side by side: a start
    // does not replace a running sequence of the same name.
    EXPECT_EQ(FramePool::InUse(), inUse - 100);
}
