/*
 * Turns fatal messages, native dumps and ready-made envelopes into HTTP posts to the service a DSN
 * names. create parses the DSN once; from then on an absent m_dsn is what switches sending off.
 * Native reports go through base_event, which adds the breadcrumbs kept so far, then
 * event_envelope and post, while send_envelope hands its text to post unchanged. capture_fatal and
 * send_envelope post from a worker, send_dump on the calling thread.
 */
#include "crash/crash_client.hpp"

#include <sodium.h>

#include <chrono>
#include <ctime>
#include <future>

#include "core/task_runtime.hpp"
#include "http/exchange.hpp"

namespace crash {
namespace {

constexpr std::size_t kMaxBreadcrumbs = 100;
constexpr long kSendTimeoutSeconds = 5;

// Sixteen random bytes give 32 lower-case hex digits, the high half of each byte first: 10 becomes
// "0a".
std::string random_event_id() {
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

std::string iso_now() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

bool is_hex_or_alnum(std::string_view s) {
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return !s.empty();
}

}  // namespace

std::string Dsn::envelope_url() const {
    return scheme + "://" + host + path + "api/" + project_id + "/envelope/";
}

// Cuts the text from the left. If "host:81/sub/42" follows the "@", the host is "host:81", the
// path "/sub/" and the project id "42"; envelope_url then puts "/sub/api/42/envelope/" after the
// host.
tl::expected<Dsn, std::string> parse_dsn(std::string_view text) {
    const auto invalid = tl::unexpected(std::string("invalid value for DSN"));
    Dsn dsn;
    auto scheme_end = text.find("://");
    if (scheme_end == std::string_view::npos) return invalid;
    dsn.scheme = std::string(text.substr(0, scheme_end));
    if (dsn.scheme != "https" && dsn.scheme != "http") return invalid;
    text.remove_prefix(scheme_end + 3);
    auto at = text.find('@');
    if (at == std::string_view::npos) return invalid;
    auto key = text.substr(0, at);
    key = key.substr(0, key.find(':'));  // a legacy secret after ":" is ignored
    if (!is_hex_or_alnum(key)) return invalid;
    dsn.public_key = std::string(key);
    text.remove_prefix(at + 1);
    auto slash = text.find('/');
    if (slash == std::string_view::npos || slash == 0) return invalid;
    dsn.host = std::string(text.substr(0, slash));
    // The host goes into the URL as it stands, so characters that would end it early are refused,
    // as is a second "@".
    if (dsn.host.find_first_of(" \t\r\n?#@") != std::string::npos) return invalid;
    text.remove_prefix(slash);
    // The text still begins with the slash, so rfind finds one: "/42" gives the path "/". A
    // trailing slash leaves an empty project id, which is refused.
    auto last = text.rfind('/');
    auto project = text.substr(last + 1);
    if (project.empty()) return invalid;
    for (char c : project)
        if (c < '0' || c > '9') return invalid;
    dsn.project_id = std::string(project);
    dsn.path = std::string(text.substr(0, last + 1));
    return dsn;
}

tl::expected<std::shared_ptr<CrashClient>, std::string> CrashClient::create(std::string_view dsn,
                                                                            std::string release) {
    // The constructor is private, which rules out make_shared here.
    std::shared_ptr<CrashClient> client(new CrashClient());
    client->m_release = std::move(release);
    if (!dsn.empty()) {
        auto parsed = parse_dsn(dsn);
        if (!parsed) return tl::unexpected(parsed.error());
        client->m_dsn = std::move(*parsed);
        client->m_dsn_text = std::string(dsn);
    }
    // Only a negative result is a failure; a repeated call returns 1.
    if (sodium_init() < 0) return tl::unexpected(std::string("crypto library unavailable"));
    return client;
}

nlohmann::json CrashClient::base_event(std::string_view level) const {
    nlohmann::json event = {
        {"event_id", random_event_id()}, {"timestamp", iso_now()},
        {"platform", "native"},          {"level", level},
        {"release", m_release},          {"logger", "quorlan_lib"},
    };
    // Breadcrumbs may be added from any thread, so they are copied under the lock. They are not
    // cleared: later events carry them again.
    std::lock_guard lock(m_breadcrumb_mutex);
    if (!m_breadcrumbs.empty()) event["breadcrumbs"] = {{"values", m_breadcrumbs}};
    return event;
}

std::string CrashClient::event_envelope(const nlohmann::json& event,
                                        std::optional<std::string> attachment) const {
    // Serialised once, so that the length in the item header counts the very bytes that follow:
    // {"a":1} gives 7.
    std::string payload = event.dump();
    nlohmann::json header = {{"event_id", event.value("event_id", "")}, {"sent_at", iso_now()}};
    if (m_dsn) header["dsn"] = m_dsn_text;
    std::string out = header.dump() + "\n" +
                      nlohmann::json{{"type", "event"}, {"length", payload.size()}}.dump() + "\n" +
                      payload + "\n";
    if (attachment) {
        // The byte length delimits the attachment, so line breaks inside it need no escaping.
        out += nlohmann::json{{"type", "attachment"},
                              {"length", attachment->size()},
                              {"filename", "crash.dump"},
                              {"content_type", "text/plain"}}
                   .dump() +
               "\n" + *attachment + "\n";
    }
    return out;
}

bool CrashClient::post(const std::string& envelope) const {
    if (!m_dsn) return false;
    std::string auth = "Sentry sentry_version=7, sentry_client=quorlan-native/" +
                       std::string(m_release.substr(m_release.find('@') + 1)) +
                       ", sentry_key=" + m_dsn->public_key;
    // Curl's own Accept is kept, as the service has always seen it.
    auto answer =
        http::exchange(http::Request{.method = "POST",
                                     .url = m_dsn->envelope_url(),
                                     .headers = {{"Content-Type", "application/x-sentry-envelope"},
                                                 {"X-Sentry-Auth", std::move(auth)},
                                                 {"Accept", "*/*"}},
                                     .body = envelope,
                                     .timeout_seconds = kSendTimeoutSeconds});
    return answer && answer->status >= 200 && answer->status < 300;
}

void CrashClient::capture_fatal(const std::string& message) {
    if (!m_dsn) return;
    auto event = base_event("fatal");
    event["exception"] = {{"values",
                           {{{"type", "panic"},
                             {"value", message},
                             {"mechanism", {{"type", "panic"}, {"handled", false}}}}}}};
    auto envelope = event_envelope(event);
    // Sent on a worker so that a hung service cannot keep a dying process alive for long.
    auto sent = std::make_shared<std::promise<void>>();
    // The promise is shared because the worker may still be posting after the wait below has given
    // up.
    auto done = sent->get_future();
    core::spawn([this, envelope, sent] {
        post(envelope);
        sent->set_value();
    });
    // Six seconds, one more than the limit given to the request, so that a request that times out
    // can still end within the wait. The future comes from a promise, so its destructor does not
    // wait again.
    done.wait_for(std::chrono::seconds(kSendTimeoutSeconds + 1));
}

void CrashClient::send_envelope(std::string envelope) {
    if (!m_dsn) return;
    // The worker holds a bare this, so the client must outlive the post.
    core::spawn([this, envelope = std::move(envelope)] { post(envelope); });
}

void CrashClient::send_dump(const std::string& dump_text) {
    if (!m_dsn) return;
    auto event = base_event("fatal");
    event["message"] = {{"formatted", "native crash"}};
    post(event_envelope(event, dump_text));
}

void CrashClient::add_breadcrumb(nlohmann::json breadcrumb) {
    std::lock_guard lock(m_breadcrumb_mutex);
    m_breadcrumbs.push_back(std::move(breadcrumb));
    // One goes in and at most one comes out, so the count stays at or below 100: the 101st pushes
    // out the first.
    if (m_breadcrumbs.size() > kMaxBreadcrumbs) m_breadcrumbs.erase(m_breadcrumbs.begin());
}

}  // namespace crash
