/*
 * Checks how an event keeps, calls and drops its listeners. Connect adds a callback and returns a
 * Connection, and Raise runs the callbacks. A listener lasts only as long as its connection does,
 * so the tests hold each one in a local, a member or a Connections group. The harder cases change
 * the list while Raise is walking it: a listener removes itself or another, adds a new one, or
 * destroys the event.
 */
#include "Engine/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Engine::Connection;
using Engine::Event;

TEST(EventTest, ListenersRunInSubscriptionOrderAndRaiseWithoutListenersDoesNothing) {
    Event<int> e;
    e.Raise(1);
    std::vector<std::string> log;
    const Connection a = e.Connect([&](int v) { log.push_back("a" + std::to_string(v)); });
    const Connection b = e.Connect([&](int v) { log.push_back("b" + std::to_string(v)); });
    e.Raise(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a7", "b7"}));
}

TEST(EventTest, RemovedDuringRaiseIsSkippedAddedDuringRaiseWaitsForNextRaise) {
    Event<> e;
    std::vector<std::string> log;
    // Declared empty so that the first lambda can capture it by reference; it gets its listener
    // below, before Raise runs.
    Connection second;
    // Outlives the lambda that fills it: a connection dropped inside the callback would take its
    // listener along before the next raise.
    Engine::Connections late;
    const Connection first = e.Connect([&] {
        log.push_back("first");
        second.Disconnect();
        late += e.Connect([&] { log.push_back("late"); });
    });
    second = e.Connect([&] { log.push_back("second"); });
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    // This raise adds a second late listener, which waits in its turn, so the log shows "late"
    // once and not twice.
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

TEST(EventTest, OneShotListenerRemovesItself) {
    Event<> e;
    int calls = 0;
    Connection once;
    once = e.Connect([&] {
        ++calls;
        once.Disconnect();
    });
    e.Raise();
    e.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(e.HasListeners());
}

TEST(EventTest, MemberListenersDisconnectOneObjectAtATime) {
    struct Listener {
        int count = 0;
        void On(const std::string&) { ++count; }
    };
    Event<const std::string&> e;
    Listener a, b;
    Connection toA = e.Connect(&a, &Listener::On);
    const Connection toB = e.Connect(&b, &Listener::On);
    // Both listeners use the same method, so a staying at 0 while b reaches 1 shows that removal
    // goes by connection and not by method.
    toA.Disconnect();
    e.Raise("x");
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(b.count, 1);
}

TEST(EventTest, CopyingAnEventDoesNotCopyItsListeners) {
    Event<> e;
    // Held to the end so that e still has its listener when the last check asks.
    const Connection c = e.Connect([] {});
    Event<> copy = e;
    EXPECT_FALSE(copy.HasListeners());
    EXPECT_TRUE(e.HasListeners());
}

namespace {
// A subscriber that holds its connections: a member listener and a lambda over its own state.
struct Counter {
    // Both listeners hold this, so a Counter must stay at its address while connected.
    explicit Counter(Event<int>& e) {
        connections += e.Connect(this, &Counter::Add);
        connections += e.Connect([this](int v) { last = v; });
    }
    void Add(int v) { total += v; }
    int total = 0;
    int last = 0;
    // Declared last and so destroyed first: the listeners are gone before the members they write
    // to.
    Engine::Connections connections;
};
}  // namespace

TEST(EventTest, ClearRemovesEveryListener) {
    Event<> e;
    int calls = 0;
    Engine::Connections connections;
    for (int i = 0; i < 5; ++i)
        connections += e.Connect([&] { ++calls; });
    // The connections are still held here, so it is Clear that removes the listeners and not their
    // destruction.
    e.Clear();
    e.Raise();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(e.ListenerCount(), 0);
}

// Under AddressSanitizer a call into the destroyed subscriber is a use after free.
TEST(EventTest, ASubscriberDestroyedBeforeTheEventFiresIsNotCalled) {
    Event<int> e;
    auto gone = std::make_unique<Counter>(e);
    Counter kept(e);
    EXPECT_EQ(e.ListenerCount(), 4);
    // Two counters with two listeners each make 4; dropping one leaves 2.
    gone.reset();
    EXPECT_EQ(e.ListenerCount(), 2);
    e.Raise(5);
    EXPECT_EQ(kept.total, 5);
    EXPECT_EQ(kept.last, 5);
}

TEST(EventTest, AConnectionDisconnectsOnceAndMayOutliveItsEvent) {
    int calls = 0;
    Engine::Connection outer;
    {
        auto e = std::make_unique<Event<>>();
        Engine::Connection c = e->Connect([&] { ++calls; });
        e->Raise();
        Engine::Connection moved = std::move(c);  // the listener follows the connection
        EXPECT_FALSE(c.Connected());
        e->Raise();
        moved.Disconnect();
        moved.Disconnect();
        e->Raise();
        // One raise counted through c and one after the move; the third came after Disconnect and
        // adds nothing.
        EXPECT_EQ(calls, 2);
        outer = e->Connect([&] { ++calls; });
        EXPECT_TRUE(outer.Connected());
    }  // the event goes first
    EXPECT_FALSE(outer.Connected());
    outer.Disconnect();  // nothing to do, nothing touched
    EXPECT_EQ(calls, 2);
}

// A listener that destroys the object owning the event, while the event is raised: the
// listeners after it are skipped without touching freed memory.
TEST(EventTest, AListenerMayDestroyTheEventsOwnerDuringTheRaise) {
    struct Owner {
        Event<> e;
    };
    auto owner = std::make_unique<Owner>();
    int after = 0;
    // The reset destroys the event together with the listener that is running at that moment.
    Engine::Connection first = owner->e.Connect([&] { owner.reset(); });
    const Connection second = owner->e.Connect([&] { ++after; });
    owner->e.Raise();
    EXPECT_FALSE(owner);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(first.Connected());
}
