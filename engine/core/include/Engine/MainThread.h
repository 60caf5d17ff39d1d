#pragma once
// Callbacks handed to the main thread. Outside services (store review, remote configuration,
// analytics clients) finish their work elsewhere; whatever touches game state comes back here
// and runs inside the frame loop, which drains the queue once a frame before Update, so game
// code never needs a lock.
//
//   Engine::MainThread::Post([this, token] { OnRequestDone(token); });     // any thread
//   Engine::MainThread::PostAfter(0.5, [] { ... });                         // main thread
//
// Rules it keeps: callbacks run in the order they were posted (delayed ones once due, in due
// order); one posted while the queue drains runs at the next drain, so a callback that posts
// again cannot hold a frame forever; an empty drain takes the lock once and allocates nothing.

#include <cstddef>
#include <functional>

namespace Engine::MainThread {

// Queues fn for the next drain. Safe from any thread.
void Post(std::function<void()> fn);
// Queues fn for the first drain at least `seconds` of real time from now (the frame loop's real
// clock, so headless runs and tests see the same delays on every run). Main thread only: it
// reads the clock.
void PostAfter(double seconds, std::function<void()> fn);

// Runs every callback that is due; returns how many ran. Called by the frame loop.
int Drain();
// Callbacks waiting, due or not.
std::size_t Pending();
// Drops every waiting callback without running it (a new run, tests).
void Clear();

}  // namespace Engine::MainThread
