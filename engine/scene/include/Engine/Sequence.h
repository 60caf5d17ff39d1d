#pragma once
// Timed sequences: C++20 coroutines owned by a component and advanced by the scene's
// scheduler once per frame. A sequence awaits one of four plain awaiters, or another
// sequence (which then runs as its child):
//
//   Engine::Sequence Blink(Light& light) {
//       while (true) {
//           light.Toggle();
//           co_await Engine::WaitForSeconds{0.5f};
//       }
//   }
//   component.StartSequence("blink", Blink(light));
//
// Rules: a sequence frame comes from a pool, so a running game allocates nothing per frame; a
// wait always ends in a later frame than the one it started in; a wait in game seconds does not
// advance while the time scale is 0, a wait in real seconds does.

#include "Engine/Coroutine.h"

#include <cstddef>
#include <utility>

namespace Engine {

class SequenceScheduler;

// Free-list allocator for coroutine frames, by size class. Never shrinks.
namespace FramePool {
void* Allocate(std::size_t size);
void Free(void* p, std::size_t size);
// Frames currently allocated (tests).
std::size_t InUse();
// Frames handed out since the start, from the slabs' free lists (a frame too large for them
// goes to the global allocator and is not counted here).
std::size_t HandOutCount();
}  // namespace FramePool

class [[nodiscard]] Sequence {
public:
    struct promise_type {
        SequenceScheduler* scheduler = nullptr;
        int record = -1;
        unsigned generation = 0;               // of the record, to tell stale waits
        std::coroutine_handle<> continuation;  // the parent sequence awaiting this one

        static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
        static void operator delete(void* p, std::size_t size) { FramePool::Free(p, size); }

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : m_handle(h) {}
    Sequence(Sequence&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    ~Sequence() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(m_handle); }
    Handle Release() { return std::exchange(m_handle, {}); }

    // Awaiting a sequence from another one runs it as a child, in the parent's record.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        auto& p = m_handle.promise();
        p.scheduler = parent.promise().scheduler;
        p.record = parent.promise().record;
        p.generation = parent.promise().generation;
        p.continuation = parent;
        return m_handle;
    }
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

// Waits this many seconds of game time (scaled by the time scale).
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits this many seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the next frame's sequence step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes at the end of the current frame, after LateUpdate.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace Engine

// The awaiters talk to the scheduler inline: a wait is a push onto one of its lists.
#include "Engine/SequenceScheduler.h"
