#pragma once
// Runs the sequences of one scene. Each started sequence has a record: hot state (flags, with
// the record's generation in the slot table) in one compact table that every resume touches,
// cold state (owner, name, root frame) in an array beside it. A waiting sequence sits in a wait
// list by record id, so stopping it only destroys its frame: stale entries are skipped when
// their turn comes.

#include "Engine/Sequence.h"
#include "Engine/SlotTable.h"
#include "Engine/Time.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Component;

class SequenceScheduler {
public:
    SequenceScheduler() = default;
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    // Takes the sequence, records it under owner and name, and runs it up to its first wait.
    void Start(Component* owner, std::string_view name, Sequence sequence);
    // Stops the owner's sequences of that name, or all of them.
    void Stop(Component* owner, std::string_view name);
    void StopAll(Component* owner);
    bool IsRunning(const Component* owner, std::string_view name) const;
    // Destroys every sequence (the scene is going away).
    void Clear();

    // Frame steps, on the engine clock: the start of a frame (what waited for "the next
    // frame" becomes ready), the sequence step, and the end-of-frame step.
    void BeginFrame();
    void ResumeFrameWaits();
    void ResumeEndOfFrame();

    std::size_t RunningCount() const { return m_running; }

    // Used by the awaiters.
    struct Wait {
        std::coroutine_handle<> handle;
        int record;
        std::uint32_t generation;
    };
    struct TimedWait {
        Wait wait;
        long long frame;  // the frame in which the wait began
        double wake;      // game or real time at which it ends
    };
    void AddNextFrame(const Wait& w) { m_nextFrame.push_back(w); }
    void AddEndOfFrame(const Wait& w) { m_endOfFrame.push_back(w); }
    void AddGameTime(const Wait& w, double seconds) {
        const auto& clock = Time::State();
        m_gameTime.push_back({w, clock.frameCount, clock.time + seconds});
    }
    void AddRealTime(const Wait& w, double seconds) {
        const auto& clock = Time::State();
        m_realTime.push_back({w, clock.frameCount, clock.realTime + seconds});
    }
    // A root sequence ran to its end.
    void MarkDone(int record) { m_records.At(static_cast<std::uint32_t>(record)).done = true; }

private:
    struct Hot {
        bool running = false;
        bool stopRequested = false;
        bool done = false;
    };
    struct Cold {
        Sequence::Handle root;
        Component* owner = nullptr;
        std::string name;
        int nextInOwner = -1;
    };

    // A wait is live while its record is and no stop was asked for.
    bool IsLive(const Wait& w) const {
        const Hot* hot = m_records.Find(SlotId{static_cast<std::uint32_t>(w.record), w.generation});
        return hot && !hot->stopRequested;
    }
    Hot& HotAt(int record) { return m_records.At(static_cast<std::uint32_t>(record)); }
    void Run(int record, std::coroutine_handle<> handle);
    void RequestStop(int record);
    void Finish(int record);
    void Unlink(int record);

    SlotTable<Hot> m_records;
    std::vector<Cold> m_cold;  // by record index
    std::vector<Wait> m_nextFrame, m_ready, m_endOfFrame, m_scratch;
    std::vector<TimedWait> m_gameTime, m_realTime, m_timedScratch;
    std::size_t m_running = 0;
};

// ---------------------------------------------------------------------------------------------
// Inline parts of the coroutine machinery.

inline std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) return p.continuation;
    if (p.scheduler) p.scheduler->MarkDone(p.record);
    return std::noop_coroutine();
}

namespace detail {
inline SequenceScheduler::Wait WaitOf(Sequence::Handle h) {
    return {h, h.promise().record, h.promise().generation};
}
}  // namespace detail

inline void WaitForSeconds::await_suspend(Sequence::Handle h) const {
    h.promise().scheduler->AddGameTime(detail::WaitOf(h), seconds);
}
inline void WaitForSecondsRealtime::await_suspend(Sequence::Handle h) const {
    h.promise().scheduler->AddRealTime(detail::WaitOf(h), seconds);
}
inline void NextFrame::await_suspend(Sequence::Handle h) const {
    h.promise().scheduler->AddNextFrame(detail::WaitOf(h));
}
inline void EndOfFrame::await_suspend(Sequence::Handle h) const {
    h.promise().scheduler->AddEndOfFrame(detail::WaitOf(h));
}

}  // namespace Engine
