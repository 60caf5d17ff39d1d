#pragma once
// Runs the sequences of one scene. Each started sequence has a record (owner, name, root
// coroutine); a waiting sequence sits in one of four wait lists by record index and
// generation, so stopping it only has to destroy its frame: stale entries are skipped.

#include "Engine/Sequence.h"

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

    // Frame steps, on the engine clock: the sequence step (next-frame, game-time and
    // real-time waits) and the end-of-frame step.
    void ResumeFrameWaits();
    void ResumeEndOfFrame();

    std::size_t RunningCount() const { return m_running; }

    // Called by the awaiters.
    enum class WaitKind { NextFrame, GameTime, RealTime, EndOfFrame };
    void AddWait(WaitKind kind, int record, std::coroutine_handle<> handle, double seconds);

private:
    struct Record {
        Sequence::Handle root;
        Component* owner = nullptr;
        std::string name;
        std::uint32_t generation = 1;
        int nextInOwner = -1;
        bool inUse = false;
        bool running = false;
        bool stopRequested = false;
    };
    struct Wait {
        std::coroutine_handle<> handle;
        int record;
        std::uint32_t generation;
        long long frame;  // the frame in which the wait began
        double wake;      // game or real time at which it ends
    };

    void Resume(const Wait& wait);
    void RunRecord(int record, std::coroutine_handle<> handle);
    void RequestStop(int record);
    void Finish(int record);
    void Unlink(int record);
    bool IsLive(const Wait& wait) const;
    template <class Due>
    void ProcessList(std::vector<Wait>& list, Due due);

    std::vector<Record> m_records;
    std::vector<int> m_freeRecords;
    std::vector<Wait> m_frameWaits, m_gameWaits, m_realWaits, m_endWaits, m_scratch;
    std::size_t m_running = 0;
};

}  // namespace Engine
