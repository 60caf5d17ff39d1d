/*
 * Checks the static callback queue, both through its own Drain and through the scene's frames,
 * which drain it. Callbacks capture test locals by reference, so a callback left in the queue must
 * not be drained once its test is over; the fixture therefore clears the queue before and after
 * each test. Delays are measured in real time, while prompt delivery lets one frame run several
 * rounds of callbacks.
 */
#include "Engine/GameObject.h"
#include "Engine/MainThread.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace Engine;

namespace {

class MainThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThread::Clear();
        Time::Reset();
    }
    void TearDown() override { MainThread::Clear(); }
    Scene scene;
};

TEST_F(MainThreadTest, PostedCallbacksRunInOrderAtTheNextFrame) {
    std::string order;
    MainThread::Post([&] { order += "a"; });
    MainThread::Post([&] { order += "b"; });
    EXPECT_EQ(order, "");  // nothing runs inside Post
    scene.Frame(1.f / 60);
    EXPECT_EQ(order, "ab");
    scene.Frame(1.f / 60);
    EXPECT_EQ(order, "ab");  // each runs once
}

// Four frames of 0.1 pass the first due time and stay short of 0.5. Two more bring the sum to
// about 0.6, so float rounding near 0.5 cannot decide the result.
TEST_F(MainThreadTest, DelayedCallbacksWaitForRealTimeEvenWhenGameTimeIsPaused) {
    Time::SetTimeScale(0.f);
    std::vector<int> ran;
    MainThread::PostAfter(0.5, [&] { ran.push_back(2); });
    MainThread::PostAfter(0.1, [&] { ran.push_back(1); });
    for (int i = 0; i < 4; ++i)
        scene.Frame(0.1f);  // real time 0.4
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_EQ(MainThread::Pending(), 1u);
    scene.Frame(0.1f);
    scene.Frame(0.1f);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(MainThread::Pending(), 0u);
}

TEST_F(MainThreadTest, ACallbackThatPostsAgainRunsItsFollowerAtTheNextDrain) {
    int count = 0;
    std::function<void()> again = [&] {
        ++count;
        MainThread::Post(again);
    };
    MainThread::Post(again);
    EXPECT_EQ(MainThread::Drain(), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(MainThread::Drain(), 1);
    EXPECT_EQ(count, 2);
}

TEST_F(MainThreadTest, PostsFromOtherThreadsAllArriveOnTheDrainingThread) {
    std::atomic<int> posted{0};
    // Plain variables are enough for ran and allOnMain, as only callbacks touch them and those run
    // on the draining thread.
    int ran = 0;
    const auto mainId = std::this_thread::get_id();
    bool allOnMain = true;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 250; ++i) {
                // This may refer to ran, allOnMain and mainId, which outlive the workers, but not
                // to t or i, which can be gone when it runs.
                MainThread::Post([&] {
                    ++ran;
                    allOnMain = allOnMain && std::this_thread::get_id() == mainId;
                });
                ++posted;
            }
        });
    // Draining overlaps with posting here. Each worker counts after its Post, so at 4 * 250 = 1000
    // every callback is queued, and the Drain after the joins takes those the loop left.
    while (posted < 1000)
        MainThread::Drain();
    for (auto& w : workers)
        w.join();
    MainThread::Drain();
    EXPECT_EQ(ran, 1000);
    EXPECT_TRUE(allOnMain);
}

// Asks an outside service in its first frame, as the boot's first step does; the answer asks
// again, and the second answer comes at once too.
class Asker : public Component {
public:
    std::string* log = nullptr;
    void Start() override {
        MainThread::Post([this] {
            *log += "answer ";
            MainThread::Post([this] { *log += "follow-up "; });
        });
    }
};

TEST_F(MainThreadTest, PromptDeliveryRunsAChainOfAnswersWithinTheFrameThatAsked) {
    struct Case {
        bool prompt;
        std::vector<std::string> afterEachFrame;
    };
    // Without prompt delivery, Start posts after frame 1 has drained, so the answer comes in frame
    // 2 and its follow-up in frame 3.
    const Case cases[] = {
        {false, {"", "answer ", "answer follow-up "}},  // one link a frame
        {true, {"answer follow-up ", "answer follow-up ", "answer follow-up "}},
    };
    for (const Case& c : cases) {
        MainThread::Clear();
        Scene local;
        local.SetPromptCompletions(c.prompt);
        std::string log;
        // The log must be set before the first frame, which may already run the answer that writes
        // to it.
        local.CreateGameObject("Asker")->AddComponent<Asker>()->log = &log;
        for (const std::string& expected : c.afterEachFrame) {
            local.Frame(1.f / 60);
            EXPECT_EQ(log, expected) << "prompt " << c.prompt;
        }
    }
}

TEST_F(MainThreadTest, PromptDeliveryLeavesLaterCallbacksAndCapsACallbackThatPostsItself) {
    scene.SetPromptCompletions(true);
    int count = 0;
    std::function<void()> again = [&] {
        ++count;
        MainThread::Post(again);
    };
    MainThread::Post(again);
    bool late = false;
    MainThread::PostAfter(0.5, [&] { late = true; });
    scene.Frame(0.1f);
    // The frame's start and its end each run at most the cap's rounds, and the frame ends.
    EXPECT_EQ(count, 2 * Scene::c_promptRounds);
    EXPECT_FALSE(late) << "a delayed callback still waits for its time";
    for (int i = 0; i < 5; ++i)
        scene.Frame(0.1f);
    EXPECT_TRUE(late);
    // The queue still holds a copy of again, which refers to locals of this test.
    MainThread::Clear();
}

TEST_F(MainThreadTest, ClearDropsWaitingCallbacks) {
    bool ran = false;
    MainThread::Post([&] { ran = true; });
    MainThread::Clear();
    EXPECT_EQ(MainThread::Drain(), 0);
    EXPECT_FALSE(ran);
}

}  // namespace
