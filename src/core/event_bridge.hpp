#pragma once
// Events between the page and the host. The GTK implementation lives in the web view; tests use a
// recording implementation.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <utility>

#include "json/json_reader.hpp"

namespace core {

/// An event for the page that sent the event being answered.
struct EventAnswer {
    std::string event;
    std::string payload_json;
};

/// What became of one page event: taken with nothing to say, answered, or refused with the reason
/// the listener could not take it.
using EventOutcome = tl::expected<std::optional<EventAnswer>, std::string>;

/// The reply to one page event, for the page that sent it. Copies share one reply: the first
/// answer or refusal settles it, and it settles as taken once the last copy is gone unsettled.
/// Thread: any.
class EventReply {
  public:
    /// Delivers the outcome; fails with the shell's error text when the page can no longer be
    /// reached (for instance once the loop has quit).
    using Settle = std::function<tl::expected<void, std::string>(EventOutcome)>;

    EventReply() = default;
    explicit EventReply(Settle settle) : m_state(std::make_shared<State>(std::move(settle))) {}

    tl::expected<void, std::string> answer(std::string event, std::string payload_json) const {
        return settle(EventAnswer{std::move(event), std::move(payload_json)});
    }
    tl::expected<void, std::string> refuse(std::string reason) const {
        return settle(tl::make_unexpected(std::move(reason)));
    }

  private:
    struct State {
        explicit State(Settle s) : settle(std::move(s)) {}
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        ~State() {
            if (!settled.exchange(true) && settle) (void)settle(std::nullopt);
        }
        Settle settle;
        std::atomic<bool> settled = false;
    };

    tl::expected<void, std::string> settle(EventOutcome outcome) const {
        if (!m_state || !m_state->settle) return {};
        if (m_state->settled.exchange(true)) return {};
        return m_state->settle(std::move(outcome));
    }

    std::shared_ptr<State> m_state;
};

class EventBridge {
  public:
    /// Called with the payload exactly as the page sent it, as the page's message was read (a
    /// reader walks it without parsing it again), and the page's reply.
    using AnsweringListener =
        std::function<void(const jsonio::JsonText& payload, EventReply reply)>;
    using Listener = std::function<void(const jsonio::JsonText& payload)>;

    virtual ~EventBridge() = default;

    /// Thread: any. The listener runs on the thread that reads the page's message, once per event
    /// of that name from any source; it must not block.
    virtual void listen_with_reply(const std::string& event, AnsweringListener listener) = 0;

    /// The same for a listener that never answers.
    void listen(const std::string& event, Listener listener) {
        listen_with_reply(
            event, [listener = std::move(listener)](const jsonio::JsonText& payload,
                                                    const EventReply&) { listener(payload); });
    }

    /// Thread: any. Never blocks. Delivers the event to every web view; the payload is JSON text.
    /// Fails with the shell's error text (for instance once the loop has quit).
    virtual tl::expected<void, std::string> emit_all(const std::string& event,
                                                     const std::string& payload_json) = 0;
};

}  // namespace core
