/*
 * Runs tasks on detached threads that share one queue under one mutex. A spawn either wakes an
 * idle worker or starts a thread, and a worker keeps taking tasks until it has idled for ten
 * seconds.
 */
#include "core/task_runtime.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace core {
namespace {

class WorkerPool {
  public:
    void spawn(std::function<void()> fn) {
        std::unique_lock lock(m_mutex);
        m_queue.push_back(std::move(fn));
        // An idle worker can take one queued task, so a thread is started once tasks outnumber
        // idle workers: with one idle, the first task notifies it, and a second queued before it
        // wakes gets a new thread.
        if (m_idle > m_queue.size() - 1) {
            m_ready.notify_one();
            return;
        }
        lock.unlock();
        std::thread([this] { work(); }).detach();
    }

  private:
    // A worker that has waited this long without work leaves the pool.
    static constexpr auto kIdleLinger = std::chrono::seconds(10);

    void work() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_queue.empty()) {
                ++m_idle;
                bool woken =
                    m_ready.wait_for(lock, kIdleLinger, [this] { return !m_queue.empty(); });
                --m_idle;
                if (!woken) return;
            }
            auto task = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            task();
            // Destroys the captures before the lock is retaken, since a destructor may itself call
            // spawn.
            task = nullptr;
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_queue;
    std::size_t m_idle = 0;
};

WorkerPool& pool() {
    // Leaked on purpose: detached workers may still touch it while the process exits.
    static auto* instance = new WorkerPool();
    return *instance;
}

}  // namespace

void spawn(std::function<void()> fn) {
    pool().spawn(std::move(fn));
}

}  // namespace core
