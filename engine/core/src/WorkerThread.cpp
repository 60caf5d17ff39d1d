/*
 * Runs submitted jobs one at a time, in order, on a single background thread. Submit queues and
 * wakes Loop, which runs each job with the mutex released, so a job may itself submit more.
 */
#include "Engine/WorkerThread.h"

namespace Engine {

#if IDLE_NO_THREADS
// A build without threads (the browser) runs each job as it is submitted.
WorkerThread::WorkerThread() = default;
WorkerThread::~WorkerThread() = default;

void WorkerThread::Submit(std::function<void()> job) {
    job();
}

void WorkerThread::WaitIdle() {}

void WorkerThread::Loop() {}
#else
WorkerThread::WorkerThread() : m_thread([this] { Loop(); }) {}

// Jobs still queued are run before the join returns, because Loop exits only on an empty queue.
WorkerThread::~WorkerThread() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void WorkerThread::Submit(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void WorkerThread::WaitIdle() {
    std::unique_lock lock(m_mutex);
    // m_running covers the job already popped but unfinished. A job must not call this: it would
    // wait for itself.
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_running; });
}

void WorkerThread::Loop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_jobs.empty()) return;  // stopping, and nothing left to run
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_running = true;
        lock.unlock();
        job();
        lock.lock();
        m_running = false;
        if (m_jobs.empty()) m_idle.notify_all();
    }
}

#endif

}  // namespace Engine
