#include "Engine/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Engine::Event;
using Engine::ListenerId;

TEST(EventTest, ListenersRunInSubscriptionOrderAndRaiseWithoutListenersDoesNothing) {
    Event<int> e;
    e.Raise(1);
    std::vector<std::string> log;
    e.Subscribe([&](int v) { log.push_back("a" + std::to_string(v)); });
    e.Subscribe([&](int v) { log.push_back("b" + std::to_string(v)); });
    e.Raise(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a7", "b7"}));
}

TEST(EventTest, RemovedDuringRaiseIsSkippedAddedDuringRaiseWaitsForNextRaise) {
    Event<> e;
    std::vector<std::string> log;
    ListenerId second = 0;
    e.Subscribe([&] {
        log.push_back("first");
        e.Unsubscribe(second);
        e.Subscribe([&] { log.push_back("late"); });
    });
    second = e.Subscribe([&] { log.push_back("second"); });
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

TEST(EventTest, OneShotListenerRemovesItself) {
    Event<> e;
    int calls = 0;
    ListenerId id = 0;
    id = e.Subscribe([&] {
        ++calls;
        e.Unsubscribe(id);
    });
    e.Raise();
    e.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(e.HasListeners());
}

TEST(EventTest, MemberListenersUnsubscribeByObjectAndMethod) {
    struct Listener {
        int count = 0;
        void On(const std::string&) { ++count; }
    };
    Event<const std::string&> e;
    Listener a, b;
    e.Subscribe(&a, &Listener::On);
    e.Subscribe(&b, &Listener::On);
    e.Unsubscribe(&a, &Listener::On);
    e.Raise("x");
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(b.count, 1);
}

TEST(EventTest, CopyingAnEventDoesNotCopyItsListeners) {
    Event<> e;
    e.Subscribe([] {});
    Event<> copy = e;
    EXPECT_FALSE(copy.HasListeners());
    EXPECT_TRUE(e.HasListeners());
}

TEST(EventTest, ClearDropsEveryListenerAtOnceAndInsideARaise) {
    int calls = 0;
    Event<> e;
    for (int i = 0; i < 5; ++i)
        e.Subscribe([&] { ++calls; });
    e.Clear();
    EXPECT_EQ(e.ListenerCount(), 0);
    e.Raise();
    EXPECT_EQ(calls, 0);

    // Cleared by its first listener: the others are skipped, the event stays usable.
    e.Subscribe([&] {
        ++calls;
        e.Clear();
    });
    e.Subscribe([&] { calls += 100; });
    e.Raise();
    EXPECT_EQ(calls, 1);
    e.Subscribe([&] { ++calls; });
    e.Raise();
    EXPECT_EQ(calls, 2);
}
