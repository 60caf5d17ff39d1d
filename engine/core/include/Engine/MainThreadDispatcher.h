#pragma once
// The one road back to the main thread. Outside services (and their stand-ins) do their work
// on other threads; every callback that touches game state is handed to this dispatcher and
// runs when the frame loop drains it, on the main thread, at the start of a frame.
//
// Rules it keeps:
// - Post and Fulfil may be called from any thread; Drain, PostAfter, Expect and Now only from
//   the main thread.
// - A callback runs at the first drain whose clock (real seconds since start) has reached its
//   due time; callbacks due at the same drain run in due-time order, then in posting order.
// - A callback posted while the dispatcher drains runs at the next drain, never in the same
//   one, so a callback that posts itself again cannot hold up the frame.
// - A ticket (Expect) stands for a result that is known to come at its due time, computed on
//   another thread. A drain that reaches a ticket's due time waits for the worker to fulfil it,
//   so the moment a result arrives depends on the clock only, not on how the threads ran.
//   A result that never comes is simply never expected.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace Engine {

class MainThreadDispatcher {
public:
    using Callback = std::function<void()>;
    using Ticket = std::uint64_t;

    // The dispatcher the frame loop drains.
    static MainThreadDispatcher& Main();

    // Queues fn for the next drain (any thread).
    void Post(Callback fn);
    // Queues fn for the first drain at least `seconds` of real time from now (main thread).
    void PostAfter(double seconds, Callback fn);
    // Announces a result that a worker will deliver with Fulfil; it runs at the first drain at
    // least `seconds` of real time from now, the drain waiting for the worker if need be.
    Ticket Expect(double seconds);
    // Delivers the result of a ticket (any thread). A ticket fulfilled twice keeps the first.
    void Fulfil(Ticket ticket, Callback fn);

    // Runs every callback that is due at `now` (real seconds since start); returns how many.
    int Drain(double now);
    // The clock of the last drain.
    double Now() const;
    // Callbacks and tickets not run yet.
    std::size_t PendingCount() const;
    // Drops everything queued (a scene that goes away, tests) and rewinds the clock to 0.
    void Clear();

private:
    struct Item {
        double due = 0.0;
        std::uint64_t order = 0;
        Ticket ticket = 0;  // 0 for a plain callback
        bool ready = false;
        Callback fn;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_fulfilled;
    std::vector<Item> m_items;
    std::uint64_t m_nextOrder = 1;
    Ticket m_nextTicket = 1;
    double m_now = 0.0;
};

}  // namespace Engine
