#pragma once
// One background thread that runs jobs in the order they were submitted. Outside-service
// stand-ins use it for the work a real client does off the main thread (reading and parsing,
// writing records); results go back through the MainThread, never straight to the
// game. The destructor runs the jobs still queued, then joins. A build without threads
// (IDLE_NO_THREADS, the browser) runs each job inside Submit.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Engine {

class WorkerThread {
public:
    WorkerThread();
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Queues a job (any thread).
    void Submit(std::function<void()> job);
    // Blocks until every job submitted so far has run (not from inside a job).
    void WaitIdle();

private:
    void Loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_jobs;
    [[maybe_unused]] bool m_running = false;  // a job is being run (unused without threads)
    [[maybe_unused]] bool m_stop = false;
    std::thread m_thread;
};

}  // namespace Engine
