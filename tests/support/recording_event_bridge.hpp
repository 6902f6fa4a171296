#pragma once
// An event bridge without a window: the test plays the page by delivering events to the host's
// listeners, and every event the host emits or answers with is recorded, as is every refusal.
// Header-only, so benchmarks use it too.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/event_bridge.hpp"

namespace test_support {

struct EmittedEvent {
    std::string event;
    std::string payload;
};

class RecordingEventBridge : public core::EventBridge {
  public:
    void listen_with_reply(const std::string& event, AnsweringListener listener) override {
        std::lock_guard lock(m_mutex);
        m_listeners[event].push_back(std::move(listener));
    }

    tl::expected<void, std::string> emit_all(const std::string& event,
                                             const std::string& payload_json) override {
        return record(event, payload_json);
    }

    /// As the page would: runs every listener of the event on the calling thread. An answer is
    /// recorded as an emitted event, a refusal among the refusals.
    void deliver(const std::string& event, const std::string& payload) {
        std::vector<AnsweringListener> listeners;
        {
            std::lock_guard lock(m_mutex);
            listeners = m_listeners[event];
        }
        core::EventReply reply(
            [this](core::EventOutcome outcome) -> tl::expected<void, std::string> {
                if (!outcome) {
                    {
                        std::lock_guard lock(m_mutex);
                        m_refusals.push_back(outcome.error());
                    }
                    m_changed.notify_all();
                    return {};
                }
                if (!*outcome) return {};
                return record((*outcome)->event, (*outcome)->payload_json);
            });
        const jsonio::JsonText text(payload);
        for (auto& listener : listeners) listener(text, reply);
    }

    std::vector<std::string> refusals() const {
        std::lock_guard lock(m_mutex);
        return m_refusals;
    }

    /// The next emits fail with these texts, one each.
    void fail_next_emits(std::vector<std::string> failures) {
        std::lock_guard lock(m_mutex);
        m_emit_failures.insert(m_emit_failures.end(), failures.begin(), failures.end());
    }

    /// Waits until at least count events were emitted, or the bound passes (a hung host must
    /// fail the test, not stall it); returns what was emitted by then.
    std::vector<EmittedEvent> wait_for(std::size_t count,
                                       std::chrono::seconds bound = std::chrono::seconds(20)) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, bound, [&] { return m_emitted.size() >= count; });
        return m_emitted;
    }

    std::vector<EmittedEvent> emitted() const {
        std::lock_guard lock(m_mutex);
        return m_emitted;
    }

    std::size_t listener_count(const std::string& event) const {
        std::lock_guard lock(m_mutex);
        auto it = m_listeners.find(event);
        return it == m_listeners.end() ? 0 : it->second.size();
    }

    void clear() {
        std::lock_guard lock(m_mutex);
        m_emitted.clear();
        m_refusals.clear();
    }

  private:
    tl::expected<void, std::string> record(const std::string& event,
                                           const std::string& payload_json) {
        {
            std::lock_guard lock(m_mutex);
            if (!m_emit_failures.empty()) {
                std::string failure = std::move(m_emit_failures.front());
                m_emit_failures.pop_front();
                return tl::unexpected(std::move(failure));
            }
            m_emitted.push_back({event, payload_json});
        }
        m_changed.notify_all();
        return {};
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, std::vector<AnsweringListener>> m_listeners;
    std::vector<EmittedEvent> m_emitted;
    std::vector<std::string> m_refusals;
    std::deque<std::string> m_emit_failures;
};

}  // namespace test_support
