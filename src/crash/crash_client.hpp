#pragma once
// A small client of the crash-report service's HTTP protocol: a DSN
// ("<scheme>://<public key>@<host>[:port][/path]/<project id>"), events sent as envelopes to
// "<scheme>://<host>/<path>api/<project id>/envelope/". With an empty DSN nothing is ever sent.
// Reports are sent from a thread of the task runtime, never from the caller's.

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace crash {

struct Dsn {
    std::string scheme;
    std::string public_key;
    std::string host;  // with ":port" when given
    std::string path;  // between host and project id, with leading and trailing "/"
    std::string project_id;

    std::string envelope_url() const;
};

/// Fails with "invalid value for DSN".
tl::expected<Dsn, std::string> parse_dsn(std::string_view text);

class CrashClient {
  public:
    /// An empty DSN gives a client that sends nothing; a DSN that does not parse is an error.
    static tl::expected<std::shared_ptr<CrashClient>, std::string> create(std::string_view dsn,
                                                                          std::string release);

    bool enabled() const { return m_dsn.has_value(); }
    const std::string& release() const { return m_release; }

    /// Thread: any. Records a fatal error (a panic) as an event; blocks until it is sent or a few
    /// seconds have passed, since the process ends right after.
    void capture_fatal(const std::string& message);

    /// Thread: any. Sends an envelope as the page serialised it. Never blocks.
    void send_envelope(std::string envelope);

    /// Thread: any. Sends a crash dump as an event with the dump attached; blocks until sent.
    void send_dump(const std::string& dump_text);

    /// Thread: any. Keeps the last breadcrumbs for the next native event.
    void add_breadcrumb(nlohmann::json breadcrumb);

    /// The envelope for one event (header, item header, payload), as sent.
    std::string event_envelope(const nlohmann::json& event,
                               std::optional<std::string> attachment = std::nullopt) const;

  private:
    CrashClient() = default;
    nlohmann::json base_event(std::string_view level) const;
    bool post(const std::string& envelope) const;

    std::optional<Dsn> m_dsn;
    std::string m_dsn_text;
    std::string m_release;
    mutable std::mutex m_breadcrumb_mutex;
    nlohmann::json m_breadcrumbs = nlohmann::json::array();
};

}  // namespace crash
