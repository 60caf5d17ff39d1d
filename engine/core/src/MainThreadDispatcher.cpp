/*
 * Collects callbacks from several threads and runs them on the thread that calls Drain, once the
 * time passed to Drain reaches their due time. The clock is the value given to the latest Drain,
 * so delays count from there. Expect reserves a place for a result still being worked out, and
 * Fulfil fills it.
 */
#include "Engine/MainThreadDispatcher.h"

#include <algorithm>

namespace Engine {

MainThreadDispatcher& MainThreadDispatcher::Main() {
    static MainThreadDispatcher dispatcher;
    return dispatcher;
}

void MainThreadDispatcher::Post(Callback fn) {
    std::lock_guard lock(m_mutex);
    m_items.push_back(Item{m_now, m_nextOrder++, 0, true, std::move(fn)});
}

void MainThreadDispatcher::PostAfter(double seconds, Callback fn) {
    std::lock_guard lock(m_mutex);
    m_items.push_back(Item{m_now + std::max(0.0, seconds), m_nextOrder++, 0, true, std::move(fn)});
}

MainThreadDispatcher::Ticket MainThreadDispatcher::Expect(double seconds) {
    std::lock_guard lock(m_mutex);
    const Ticket ticket = m_nextTicket++;
    // Takes its order number now, so the callback later runs in the place of this call, however
    // late it is fulfilled.
    m_items.push_back(Item{m_now + std::max(0.0, seconds), m_nextOrder++, ticket, false, {}});
    return ticket;
}

void MainThreadDispatcher::Fulfil(Ticket ticket, Callback fn) {
    {
        std::lock_guard lock(m_mutex);
        auto it = std::find_if(m_items.begin(), m_items.end(),
                               [ticket](const Item& item) { return item.ticket == ticket; });
        // A ticket that is unknown, already run or already fulfilled is ignored, so the first
        // callback wins.
        if (it == m_items.end() || it->ready) return;
        it->fn = std::move(fn);
        it->ready = true;
    }
    m_fulfilled.notify_all();
}

int MainThreadDispatcher::Drain(double now) {
    std::vector<Item> due;
    {
        std::unique_lock lock(m_mutex);
        // Set before the wait, which releases the mutex: a Post arriving meanwhile is due at this
        // time and joins this batch.
        m_now = now;
        auto isDue = [now](const Item& item) { return item.due <= now; };
        // The results this drain owes must be in before it runs anything.
        m_fulfilled.wait(lock, [&] {
            // With the clock at 0, Expect(1.5) makes Drain(2.0) block until its Fulfil, which must
            // therefore come from another thread; Expect(3.0) does not hold it up.
            return std::all_of(m_items.begin(), m_items.end(),
                               [&](const Item& item) { return !isDue(item) || item.ready; });
        });
        auto split = std::stable_partition(m_items.begin(), m_items.end(),
                                           [&](const Item& item) { return !isDue(item); });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(m_items.end()));
        m_items.erase(split, m_items.end());
    }
    std::sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // Runs without the lock, so a callback may post again; what it posts waits for the next drain.
    for (Item& item : due)
        if (item.fn) item.fn();
    return static_cast<int>(due.size());
}

double MainThreadDispatcher::Now() const {
    std::lock_guard lock(m_mutex);
    return m_now;
}

std::size_t MainThreadDispatcher::PendingCount() const {
    std::lock_guard lock(m_mutex);
    return m_items.size();
}

void MainThreadDispatcher::Clear() {
    std::lock_guard lock(m_mutex);
    m_items.clear();
    m_now = 0.0;
}

}  // namespace Engine
