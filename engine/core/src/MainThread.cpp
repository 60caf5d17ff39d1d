#include "Engine/MainThread.h"

#include "Engine/Time.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace Engine::MainThread {

namespace {

struct Entry {
    double due;                // real seconds; 0 for "at the next drain"
    unsigned long long order;  // posting order, to keep equal due times stable
    std::function<void()> fn;
};

struct Queue {
    std::mutex mutex;
    std::vector<Entry> entries;
    unsigned long long nextOrder = 0;
    // The drain's working list, kept between drains so a steady frame allocates nothing.
    std::vector<Entry> running;
};

Queue& Q() {
    static Queue queue;
    return queue;
}

void Push(double due, std::function<void()> fn) {
    if (!fn) return;
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    q.entries.push_back({due, q.nextOrder++, std::move(fn)});
}

}  // namespace

void Post(std::function<void()> fn) {
    Push(0.0, std::move(fn));
}

void PostAfter(double seconds, std::function<void()> fn) {
    Push(Time::realtimeSinceStartup() + std::max(seconds, 0.0), std::move(fn));
}

int Drain() {
    Queue& q = Q();
    const double now = Time::realtimeSinceStartup();
    {
        std::lock_guard lock(q.mutex);
        if (q.entries.empty()) return 0;
        // Move the due entries out and close the gaps; the rest keep their order. No
        // library partition: those may take a scratch buffer from the heap.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < q.entries.size(); ++i) {
            if (q.entries[i].due <= now)
                q.running.push_back(std::move(q.entries[i]));
            else if (kept != i)
                q.entries[kept++] = std::move(q.entries[i]);
            else
                ++kept;
        }
        q.entries.resize(kept);
        if (q.running.empty()) return 0;
    }
    // (due, order) is a total order, so a plain sort keeps posting order among equals.
    std::sort(q.running.begin(), q.running.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // Callbacks may post (or drain) again; they run against a list no one else touches.
    std::vector<Entry> batch;
    batch.swap(q.running);
    for (Entry& e : batch)
        e.fn();
    const int ran = static_cast<int>(batch.size());
    batch.clear();
    if (q.running.empty()) q.running.swap(batch);  // keep the capacity for the next drain
    return ran;
}

std::size_t Pending() {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    return q.entries.size();
}

void Clear() {
    Queue& q = Q();
    std::vector<Entry> dropped;
    {
        std::lock_guard lock(q.mutex);
        dropped.swap(q.entries);
    }
    // Destroyed outside the lock: a callback's captures may post from their destructors.
}

}  // namespace Engine::MainThread
