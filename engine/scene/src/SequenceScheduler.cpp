#include "Engine/SequenceScheduler.h"

#include "Engine/Component.h"
#include "Engine/Log.h"
#include "Engine/Time.h"

#include <array>
#include <cassert>
#include <cstdlib>
#include <exception>
#include <new>

namespace Engine {

// ---------------------------------------------------------------------------------------------
// Frame pool: size classes of 64 bytes up to 4 KiB; larger frames go to the heap.

namespace FramePool {
namespace {
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;

struct FreeNode {
    FreeNode* next;
};

struct Pools {
    std::array<FreeNode*, kClasses> heads{};
    std::size_t inUse = 0;
};

Pools& State() {
    static Pools pools;
    return pools;
}

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }
}  // namespace

void* Allocate(std::size_t size) {
    auto& st = State();
    ++st.inUse;
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    if (FreeNode* node = st.heads[c]) {
        st.heads[c] = node->next;
        return node;
    }
    return ::operator new((c + 1) * kGranule);
}

void Free(void* p, std::size_t size) {
    auto& st = State();
    --st.inUse;
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* node = static_cast<FreeNode*>(p);
    node->next = st.heads[c];
    st.heads[c] = node;
}

std::size_t InUse() { return State().inUse; }
}  // namespace FramePool

void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Sequence stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Sequence stopped by an exception");
    }
}

// ---------------------------------------------------------------------------------------------
// Awaiters

namespace {
SequenceScheduler& SchedulerOf(Sequence::Handle h) {
    assert(h.promise().scheduler && "a sequence must be started through a component");
    return *h.promise().scheduler;
}
}  // namespace

void WaitForSeconds::await_suspend(Sequence::Handle h) const {
    SchedulerOf(h).AddWait(SequenceScheduler::WaitKind::GameTime, h.promise().record, h, seconds);
}
void WaitForSecondsRealtime::await_suspend(Sequence::Handle h) const {
    SchedulerOf(h).AddWait(SequenceScheduler::WaitKind::RealTime, h.promise().record, h, seconds);
}
void NextFrame::await_suspend(Sequence::Handle h) const {
    SchedulerOf(h).AddWait(SequenceScheduler::WaitKind::NextFrame, h.promise().record, h, 0.0);
}
void EndOfFrame::await_suspend(Sequence::Handle h) const {
    SchedulerOf(h).AddWait(SequenceScheduler::WaitKind::EndOfFrame, h.promise().record, h, 0.0);
}

// ---------------------------------------------------------------------------------------------
// Scheduler

SequenceScheduler::~SequenceScheduler() { Clear(); }

void SequenceScheduler::Start(Component* owner, std::string_view name, Sequence sequence) {
    if (!sequence) return;
    int index;
    if (!m_freeRecords.empty()) {
        index = m_freeRecords.back();
        m_freeRecords.pop_back();
    } else {
        index = static_cast<int>(m_records.size());
        m_records.emplace_back();
    }
    Record& r = m_records[index];
    r.root = sequence.Release();
    r.owner = owner;
    r.name.assign(name);
    r.inUse = true;
    r.running = false;
    r.stopRequested = false;
    r.nextInOwner = -1;
    if (owner) {
        r.nextInOwner = owner->m_firstSequence;
        owner->m_firstSequence = index;
    }
    r.root.promise().scheduler = this;
    r.root.promise().record = index;
    ++m_running;
    RunRecord(index, r.root);
}

void SequenceScheduler::RunRecord(int record, std::coroutine_handle<> handle) {
    m_records[record].running = true;
    handle.resume();
    // The vector may have grown while the sequence ran: index again.
    Record& r = m_records[record];
    r.running = false;
    if (r.stopRequested || r.root.done()) Finish(record);
}

void SequenceScheduler::Stop(Component* owner, std::string_view name) {
    if (!owner) return;
    for (int i = owner->m_firstSequence; i != -1;) {
        const int next = m_records[i].nextInOwner;
        if (m_records[i].name == name) RequestStop(i);
        i = next;
    }
}

void SequenceScheduler::StopAll(Component* owner) {
    if (!owner) return;
    for (int i = owner->m_firstSequence; i != -1;) {
        const int next = m_records[i].nextInOwner;
        RequestStop(i);
        i = next;
    }
}

bool SequenceScheduler::IsRunning(const Component* owner, std::string_view name) const {
    if (!owner) return false;
    for (int i = owner->m_firstSequence; i != -1; i = m_records[i].nextInOwner)
        if (!m_records[i].stopRequested && m_records[i].name == name) return true;
    return false;
}

void SequenceScheduler::RequestStop(int record) {
    Record& r = m_records[record];
    if (!r.inUse || r.stopRequested) return;
    r.stopRequested = true;
    // A sequence that stops itself is finished by whoever resumed it, once it has suspended.
    if (!r.running) Finish(record);
}

void SequenceScheduler::Unlink(int record) {
    Record& r = m_records[record];
    if (!r.owner) return;
    int* link = &r.owner->m_firstSequence;
    while (*link != -1 && *link != record) link = &m_records[*link].nextInOwner;
    if (*link == record) *link = r.nextInOwner;
    r.owner = nullptr;
}

void SequenceScheduler::Finish(int record) {
    Unlink(record);
    Record& r = m_records[record];
    auto root = r.root;
    r.root = {};
    r.inUse = false;
    r.stopRequested = false;
    if (++r.generation == 0) r.generation = 1;
    m_freeRecords.push_back(record);
    --m_running;
    // Destroying the frame runs destructors that may start or stop other sequences: do it
    // after the record is consistent again.
    if (root) root.destroy();
}

void SequenceScheduler::Clear() {
    for (int i = 0; i < static_cast<int>(m_records.size()); ++i)
        if (m_records[i].inUse) Finish(i);
    m_frameWaits.clear();
    m_gameWaits.clear();
    m_realWaits.clear();
    m_endWaits.clear();
}

void SequenceScheduler::AddWait(WaitKind kind, int record, std::coroutine_handle<> handle,
                                double seconds) {
    const auto& clock = Time::State();
    Wait w{handle, record, m_records[record].generation, clock.frameCount, 0.0};
    switch (kind) {
        case WaitKind::NextFrame: m_frameWaits.push_back(w); break;
        case WaitKind::GameTime:
            w.wake = clock.time + seconds;
            m_gameWaits.push_back(w);
            break;
        case WaitKind::RealTime:
            w.wake = clock.realTime + seconds;
            m_realWaits.push_back(w);
            break;
        case WaitKind::EndOfFrame: m_endWaits.push_back(w); break;
    }
}

bool SequenceScheduler::IsLive(const Wait& wait) const {
    const Record& r = m_records[wait.record];
    return r.inUse && r.generation == wait.generation && !r.stopRequested;
}

void SequenceScheduler::Resume(const Wait& wait) { RunRecord(wait.record, wait.handle); }

// Resumes the due entries of one list. Entries added while it runs go to the live list and
// wait for a later pass; the two vectors swap, so no pass allocates once they have grown.
template <class Due>
void SequenceScheduler::ProcessList(std::vector<Wait>& list, Due due) {
    if (list.empty()) return;
    m_scratch.swap(list);
    for (const Wait& w : m_scratch) {
        if (!IsLive(w)) continue;
        if (due(w))
            Resume(w);
        else
            list.push_back(w);
    }
    m_scratch.clear();
}

void SequenceScheduler::ResumeFrameWaits() {
    const auto& clock = Time::State();
    const long long frame = clock.frameCount;
    // Float time adds up in steps of the frame time; a tolerance keeps a wait of exactly k
    // frames from slipping to k + 1.
    constexpr double kTolerance = 1e-6;
    ProcessList(m_frameWaits, [frame](const Wait& w) { return w.frame < frame; });
    ProcessList(m_gameWaits, [&](const Wait& w) {
        return w.frame < frame && clock.time + kTolerance >= w.wake;
    });
    ProcessList(m_realWaits, [&](const Wait& w) {
        return w.frame < frame && clock.realTime + kTolerance >= w.wake;
    });
}

void SequenceScheduler::ResumeEndOfFrame() {
    ProcessList(m_endWaits, [](const Wait&) { return true; });
}

}  // namespace Engine
