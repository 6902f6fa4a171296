#pragma once
// An unbounded first-in-first-out queue with any number of sending ends and one receiving end.
// Sending never waits. The receiver sees the queue closed once every sending end is gone and the
// queue is empty; senders see it closed once the receiver is gone.
// Thread: any; each end may be used from any thread, one end object by one thread at a time, but
// a sending end may send from several threads at once (sending only reads it).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace api {

namespace detail {

// Waking a parked thread costs tens of microseconds on a virtual machine, several times the work
// of a whole procedure call. Requests come in bursts (a page refetches its lists together), so a
// receiver looks for the next item for this long before it parks.
inline constexpr auto kReceiveSpin = std::chrono::microseconds(50);

template <class T>
struct ChannelState {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<T> items;
    std::atomic<std::size_t> queued = 0;  // items.size(), readable without the lock
    std::atomic<std::size_t> senders = 0;
    bool receiver_alive = true;
};
}  // namespace detail

template <class T>
class Sender {
  public:
    explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : m_state(std::move(state)) {
        m_state->senders.fetch_add(1, std::memory_order_relaxed);
    }
    Sender(const Sender& other) : Sender(other.m_state) {}
    Sender(Sender&& other) noexcept = default;
    Sender& operator=(Sender other) noexcept {
        std::swap(m_state, other.m_state);
        return *this;
    }
    ~Sender() {
        if (!m_state) return;
        if (m_state->senders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        // The last sending end: taking the lock orders this with a receiver about to wait.
        { std::lock_guard lock(m_state->mutex); }
        m_state->ready.notify_all();
    }

    /// False (and the item dropped) when the receiver is gone.
    bool send(T item) {
        {
            std::lock_guard lock(m_state->mutex);
            if (!m_state->receiver_alive) return false;
            m_state->items.push_back(std::move(item));
            m_state->queued.fetch_add(1, std::memory_order_release);
        }
        // Notified outside the lock, so the woken receiver does not block on it at once.
        m_state->ready.notify_one();
        return true;
    }

  private:
    std::shared_ptr<detail::ChannelState<T>> m_state;
};

template <class T>
class Receiver {
  public:
    explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : m_state(std::move(state)) {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&&) noexcept = default;
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() {
        if (!m_state) return;
        std::lock_guard lock(m_state->mutex);
        m_state->receiver_alive = false;
        m_state->items.clear();
        m_state->queued = 0;
    }

    /// Waits for the next item; nullopt once the queue is closed and empty.
    std::optional<T> receive() {
        const auto until = std::chrono::steady_clock::now() + detail::kReceiveSpin;
        while (m_state->queued.load(std::memory_order_acquire) == 0 &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::yield();
        }
        std::unique_lock lock(m_state->mutex);
        m_state->ready.wait(lock,
                            [this] { return !m_state->items.empty() || m_state->senders == 0; });
        return take();
    }

    /// The next item if one is queued now.
    std::optional<T> try_receive() {
        std::lock_guard lock(m_state->mutex);
        return take();
    }

  private:
    std::optional<T> take() {
        if (m_state->items.empty()) return std::nullopt;
        std::optional<T> item(std::move(m_state->items.front()));
        m_state->items.pop_front();
        m_state->queued.fetch_sub(1, std::memory_order_relaxed);
        return item;
    }

    std::shared_ptr<detail::ChannelState<T>> m_state;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
    auto state = std::make_shared<detail::ChannelState<T>>();
    return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace api
