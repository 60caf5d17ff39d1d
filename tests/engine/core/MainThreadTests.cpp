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
    int ran = 0;
    const auto mainId = std::this_thread::get_id();
    bool allOnMain = true;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 250; ++i) {
                MainThread::Post([&] {
                    ++ran;
                    allOnMain = allOnMain && std::this_thread::get_id() == mainId;
                });
                ++posted;
            }
        });
    while (posted < 1000)
        MainThread::Drain();
    for (auto& w : workers)
        w.join();
    MainThread::Drain();
    EXPECT_EQ(ran, 1000);
    EXPECT_TRUE(allOnMain);
}

TEST_F(MainThreadTest, ClearDropsWaitingCallbacks) {
    bool ran = false;
    MainThread::Post([&] { ran = true; });
    MainThread::Clear();
    EXPECT_EQ(MainThread::Drain(), 0);
    EXPECT_FALSE(ran);
}

}  // namespace
