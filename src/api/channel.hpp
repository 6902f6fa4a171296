#pragma once
// An unbounded first-in-first-out queue with any number of sending ends and one receiving end.
// Sending never waits. The receiver sees the queue closed once every sending end is gone and the
// queue is empty; senders see it closed once the receiver is gone.
// Thread: any; each end may be used from any thread, one end object by one thread at a time.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace api {

namespace detail {
template <class T>
struct ChannelState {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<T> items;
    std::size_t senders = 0;
    bool receiver_alive = true;
};
}  // namespace detail

template <class T>
class Sender {
  public:
    explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : m_state(std::move(state)) {
        std::lock_guard lock(m_state->mutex);
        ++m_state->senders;
    }
    Sender(const Sender& other) : Sender(other.m_state) {}
    Sender(Sender&& other) noexcept = default;
    Sender& operator=(Sender other) noexcept {
        std::swap(m_state, other.m_state);
        return *this;
    }
    ~Sender() {
        if (!m_state) return;
        std::lock_guard lock(m_state->mutex);
        if (--m_state->senders == 0) m_state->ready.notify_all();
    }

    /// False (and the item dropped) when the receiver is gone.
    bool send(T item) {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->receiver_alive) return false;
        m_state->items.push_back(std::move(item));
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
    }

    /// Waits for the next item; nullopt once the queue is closed and empty.
    std::optional<T> receive() {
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
