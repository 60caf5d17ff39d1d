#include "Engine/SequenceScheduler.h"

#include <array>
#include <cstdlib>
#include <exception>
#include <new>
#include "Engine/Component.h"
#include "Engine/Log.h"

namespace Engine {

// ---------------------------------------------------------------------------------------------
// Frame pool: size classes of 64 bytes up to 4 KiB, carved from slabs; larger frames go to the
// heap. Slabs are never returned: the pool keeps the largest number of frames ever alive.

namespace FramePool {
namespace {
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;
constexpr std::size_t kSlabFrames = 32;

struct FreeNode {
    FreeNode* next;
};

struct Pools {
    std::array<FreeNode*, kClasses> heads{};
    std::size_t inUse = 0;
    std::size_t handOuts = 0;
};

Pools& State() {
    static Pools pools;
    return pools;
}

std::size_t ClassOf(std::size_t size) {
    return (size + kGranule - 1) / kGranule - 1;
}
}  // namespace

void* Allocate(std::size_t size) {
    auto& st = State();
    ++st.inUse;
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    ++st.handOuts;
    if (!st.heads[c]) {
        // Frames of one size come from slabs, so sequences started together sit side by side
        // in memory and a frame step walks them like an array.
        const std::size_t size = (c + 1) * kGranule;
        auto* slab = static_cast<unsigned char*>(::operator new(size* kSlabFrames));
        for (std::size_t i = kSlabFrames; i-- > 0;) {
            auto* node = reinterpret_cast<FreeNode*>(slab + i * size);
            node->next = st.heads[c];
            st.heads[c] = node;
        }
    }
    FreeNode* node = st.heads[c];
    st.heads[c] = node->next;
    return node;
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

std::size_t InUse() {
    return State().inUse;
}

std::size_t HandOutCount() {
    return State().handOuts;
}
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
// Scheduler

SequenceScheduler::~SequenceScheduler() {
    Clear();
}

void SequenceScheduler::Start(Component* owner, std::string_view name, Sequence sequence) {
    if (!sequence) return;
    const SlotId id = m_records.Emplace();
    const int index = static_cast<int>(id.index);
    if (id.index >= m_cold.size()) m_cold.resize(id.index + 1);
    Cold& cold = m_cold[index];
    cold.root = sequence.Release();
    cold.owner = owner;
    cold.name.assign(name);
    cold.nextInOwner = -1;
    if (owner) {
        cold.nextInOwner = owner->m_firstSequence;
        owner->m_firstSequence = index;
    }
    auto& promise = cold.root.promise();
    promise.scheduler = this;
    promise.record = index;
    promise.generation = id.generation;
    ++m_running;
    Run(index, cold.root);
}

void SequenceScheduler::Run(int record, std::coroutine_handle<> handle) {
    HotAt(record).running = true;
    handle.resume();
    // The tables may have grown while the sequence ran: index again.
    Hot& hot = HotAt(record);
    hot.running = false;
    if (hot.stopRequested || hot.done) Finish(record);
}

void SequenceScheduler::Stop(Component* owner, std::string_view name) {
    if (!owner) return;
    for (int i = owner->m_firstSequence; i != -1;) {
        const int next = m_cold[i].nextInOwner;
        if (m_cold[i].name == name) RequestStop(i);
        i = next;
    }
}

void SequenceScheduler::StopAll(Component* owner) {
    if (!owner) return;
    for (int i = owner->m_firstSequence; i != -1;) {
        const int next = m_cold[i].nextInOwner;
        RequestStop(i);
        i = next;
    }
}

bool SequenceScheduler::IsRunning(const Component* owner, std::string_view name) const {
    if (!owner) return false;
    for (int i = owner->m_firstSequence; i != -1; i = m_cold[i].nextInOwner)
        if (!m_records.At(static_cast<std::uint32_t>(i)).stopRequested && m_cold[i].name == name)
            return true;
    return false;
}

void SequenceScheduler::RequestStop(int record) {
    if (!m_records.IsLiveAt(static_cast<std::uint32_t>(record))) return;
    Hot& hot = HotAt(record);
    if (hot.stopRequested) return;
    hot.stopRequested = true;  // its waits are stale from now on
    // A sequence that stops itself is finished by whoever resumed it, once it has suspended.
    if (!hot.running) Finish(record);
}

void SequenceScheduler::Unlink(int record) {
    Cold& cold = m_cold[record];
    if (!cold.owner) return;
    int* link = &cold.owner->m_firstSequence;
    while (*link != -1 && *link != record)
        link = &m_cold[*link].nextInOwner;
    if (*link == record) *link = cold.nextInOwner;
    cold.owner = nullptr;
}

void SequenceScheduler::Finish(int record) {
    Unlink(record);
    auto root = m_cold[record].root;
    m_cold[record].root = {};
    const auto index = static_cast<std::uint32_t>(record);
    m_records.Erase(m_records.IdAt(index));
    --m_running;
    // Destroying the frame runs destructors that may start or stop other sequences: do it
    // after the record is consistent again.
    if (root) root.destroy();
}

void SequenceScheduler::Clear() {
    for (int i = 0; i < static_cast<int>(m_cold.size()); ++i)
        if (m_cold[i].root) Finish(i);
    m_nextFrame.clear();
    m_ready.clear();
    m_gameTime.clear();
    m_realTime.clear();
    m_endOfFrame.clear();
}

void SequenceScheduler::BeginFrame() {
    // Everything that waited for "the next frame" until now is due in this frame's step;
    // what waits from here on is due in the next one.
    if (m_ready.empty())
        m_ready.swap(m_nextFrame);
    else {
        m_ready.insert(m_ready.end(), m_nextFrame.begin(), m_nextFrame.end());
        m_nextFrame.clear();
    }
}

void SequenceScheduler::ResumeFrameWaits() {
    if (!m_ready.empty()) {
        m_scratch.swap(m_ready);
        for (const Wait& w : m_scratch)
            if (IsLive(w)) Run(w.record, w.handle);
        m_scratch.clear();
    }
    const auto& clock = Time::State();
    // Float time adds up in steps of the frame time; a tolerance keeps a wait of exactly k
    // frames from slipping to k + 1.
    constexpr double kTolerance = 1e-6;
    auto timed = [&](std::vector<TimedWait>& list, double now) {
        if (list.empty()) return;
        m_timedScratch.swap(list);
        for (const TimedWait& t : m_timedScratch) {
            if (!IsLive(t.wait)) continue;
            if (t.frame < clock.frameCount && now + kTolerance >= t.wake)
                Run(t.wait.record, t.wait.handle);
            else
                list.push_back(t);
        }
        m_timedScratch.clear();
    };
    timed(m_gameTime, clock.time);
    timed(m_realTime, clock.realTime);
}

void SequenceScheduler::ResumeEndOfFrame() {
    if (m_endOfFrame.empty()) return;
    m_scratch.swap(m_endOfFrame);
    for (const Wait& w : m_scratch)
        if (IsLive(w)) Run(w.record, w.handle);
    m_scratch.clear();
}

}  // namespace Engine
