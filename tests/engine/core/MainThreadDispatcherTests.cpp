/*
 * Drives the dispatcher with clock values handed to Drain, so most due times are checked without
 * real waiting. Callbacks are posted, or promised through a ticket, and Drain's count of callbacks
 * run is compared with what they did to captured locals.
 */
#include "Engine/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using Engine::MainThreadDispatcher;

TEST(MainThreadDispatcherTest, CallbacksRunAtTheirDueDrainInDueThenPostingOrder) {
    MainThreadDispatcher d;
    std::string order;
    d.PostAfter(0.5, [&] { order += "late "; });
    d.Post([&] { order += "a "; });
    d.PostAfter(0.2, [&] { order += "mid "; });
    d.Post([&] { order += "b "; });
    // Only the two undelayed posts are due at 0.0, though one delayed post was queued before them.
    EXPECT_EQ(d.Drain(0.0), 2);
    EXPECT_EQ(order, "a b ");
    EXPECT_EQ(d.Drain(0.1), 0);
    EXPECT_EQ(d.Drain(1.0), 2);
    EXPECT_EQ(order, "a b mid late ");
    EXPECT_EQ(d.PendingCount(), 0u);
}

TEST(MainThreadDispatcherTest, ACallbackPostedWhileDrainingWaitsForTheNextDrain) {
    MainThreadDispatcher d;
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        d.Post(again);
    };
    // again captures itself by reference, so it must outlive each copy the queue runs.
    d.Post(again);
    d.Drain(0.0);
    EXPECT_EQ(runs, 1);
    d.Drain(0.0);
    EXPECT_EQ(runs, 2);
}

TEST(MainThreadDispatcherTest, ADueTicketIsWaitedForSoTheResultArrivesOnItsClockTick) {
    MainThreadDispatcher d;
    const auto ticket = d.Expect(0.25);
    std::thread worker;
    int got = 0;
    EXPECT_EQ(d.Drain(0.1), 0);  // not due: the drain does not wait
    worker = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        d.Fulfil(ticket, [&] { got = 7; });
        d.Fulfil(ticket, [&] { got = 9; });  // a second delivery is ignored
    });
    EXPECT_EQ(d.Drain(0.25), 1);  // waits for the worker
    EXPECT_EQ(got, 7);
    worker.join();
    EXPECT_EQ(d.PendingCount(), 0u);
}

TEST(MainThreadDispatcherTest, PostsFromManyThreadsAllArrive) {
    MainThreadDispatcher d;
    int count = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i)
                d.Post([&] { ++count; });
        });
    for (auto& t : threads)
        t.join();
    // The joins come first, so all 4 * 100 posts are queued; count can be a plain int because the
    // increments run inside this call.
    d.Drain(0.0);
    EXPECT_EQ(count, 400);
}
