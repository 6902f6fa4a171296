/*
 * Answers HTTP requests on loopback as a licensing service would, keeping its records in memory. A
 * catch-all handler, run on httplib's worker threads, turns each request into a Call, passes it
 * through the header, JSON and rate-limit checks, then gives it to dispatch, which settles account
 * and token and runs the first matching route. A Reply comes back from whichever stage answers,
 * and the handler alone writes it to the wire. Tokens, routes, the request list and the counters
 * share one mutex of FakeKeygen, while ResourceStore has its own. Resources are installed before
 * the port is bound, so no request meets an unfinished route table.
 */
#include "fake_keygen/fake_keygen.hpp"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>
#include <thread>

#include "fake_keygen/resources.hpp"

namespace fake_keygen {
namespace {

constexpr const char* kMediaType = "application/vnd.api+json; charset=utf-8";

// Gives 0 to 15 for a hex digit of either case and -1 for anything else, which percent_decode
// takes as the sign to leave a "%" as it stands.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes "%XX" byte by byte and copies a malformed or cut-off escape unchanged, so it cannot
// fail: "50%25" gives "50%", "%zz" stays "%zz". A "+" becomes a blank only where plus_is_blank is
// set, as for query strings; in a path it is an ordinary character.
std::string percent_decode(std::string_view text, bool plus_is_blank) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
            hex_value(text[i + 2]) >= 0) {
            // For "%2F" this is 2 * 16 + 15 = 47, the slash.
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            // Skips the two digits; the loop's own step skips the "%".
            i += 2;
        } else if (plus_is_blank && text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

// Keeps empty pieces, so n separators give n + 1 pieces: "a//b" gives "a", "" and "b", and an
// empty text gives one empty piece. Callers that want no empty pieces drop them themselves.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(separator, start);
        // For the last piece `end` is npos, and the oversized length is clipped by substr to the
        // rest of the text.
        pieces.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

// Seconds and milliseconds come from the same clock reading, so they cannot fall on different
// sides of a second's turn.
std::string now_rfc3339() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    // gmtime_r writes to a local struct; plain gmtime shares a static one, which concurrent
    // workers would overwrite.
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char out[48];
    // Pads the fraction to three digits: 12 ms is written ".012Z", not ".12Z", which would read as
    // 120 ms.
    std::snprintf(out, sizeof out, "%s.%03dZ", text, static_cast<int>(millis));
    return out;
}

std::string http_date() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[40];
    // strftime takes day and month names from the C locale in force, so the English names HTTP
    // needs depend on the program staying in the "C" locale or an English one.
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text;
}

// Builds a version-4 UUID from two 64-bit draws. The generator is seeded once per process and
// shared by all threads, hence the lock around the draws; formatting needs no lock.
std::string new_uuid() {
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    std::uint64_t high, low;
    {
        std::lock_guard lock(mutex);
        high = random();
        low = random();
    }
    // Sets the version: the low 16 bits of `high` print as the third group, whose first digit
    // becomes 4.
    high = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
    // Sets the variant: the top two bits of `low` become binary 10, so the fourth group starts
    // with 8, 9, a or b.
    low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    // 32 digits, 4 hyphens and the terminating null.
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx",
                  static_cast<unsigned>(high >> 32), static_cast<unsigned>((high >> 16) & 0xFFFF),
                  static_cast<unsigned>(high & 0xFFFF), static_cast<unsigned>(low >> 48),
                  static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return text;
}

constexpr const char* kAuthenticationDocs = "https://docs.invalid/api/authentication/";

/// A 401 as the service sends it for a token it cannot use.
Reply unauthorized(std::string code) {
    Reply reply = error_reply(401, "Unauthorized",
                              "You must be authenticated to complete the request", std::move(code));
    // error_reply puts exactly one error in the list, so index 0 is there to be extended.
    reply.body["errors"][0]["links"] = {{"about", kAuthenticationDocs}};
    reply.headers.emplace_back("WWW-Authenticate", "Bearer realm=\"keygen\"");
    return reply;
}

/// "1.0" to "1.8", the versions the service speaks.
bool known_api_version(std::string_view version) {
    // The length check comes first: it rules out "1.10" and makes reading version[2] valid.
    return version.size() == 3 && version.starts_with("1.") && version[2] >= '0' &&
           version[2] <= '8';
}

/// Whether an Accept header allows a JSON answer (no header allows anything).
bool accepts_json(const std::string& accept) {
    // Tries each comma-separated range in turn and stops at the first that covers JSON. Parameters
    // after ";" are cut off, so a quality value plays no part: " Application/JSON;q=0.5" is
    // compared as "application/json". An empty header value yields one empty range and is refused.
    for (auto range : split(accept, ',')) {
        std::string media = range.substr(0, range.find(';'));
        auto blank = [](unsigned char c) { return c == ' ' || c == '\t'; };
        while (!media.empty() && blank(media.front())) media.erase(media.begin());
        while (!media.empty() && blank(media.back())) media.pop_back();
        // Media types are case-insensitive. The lambda takes an unsigned char because std::tolower
        // is undefined for negative values.
        std::transform(media.begin(), media.end(), media.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (media == "application/vnd.api+json" || media == "application/json" ||
            media == "application/*" || media == "*/*")
            return true;
    }
    return false;
}

Reply endpoint_not_found() {
    return error_reply(404, "Not found",
                       "The requested endpoint was not found (check your HTTP method, Accept "
                       "header, and URL path)",
                       "NOT_FOUND");
}

/// A multiplayer service's answer to a path that names no account: it cannot tell whose it is.
Reply account_required() {
    Reply reply = error_reply(404, "Not found", "account is required", "NOT_FOUND");
    // error_reply can only write a pointer as the source, so the parameter form is added
    // afterwards.
    reply.body["errors"][0]["source"] = {{"parameter", "account"}};
    return reply;
}

// Null for Unstated, which tells the handler to leave the header out.
const char* mode_header(ServiceMode mode) {
    switch (mode) {
        case ServiceMode::Singleplayer:
            return "singleplayer";
        case ServiceMode::Multiplayer:
            return "multiplayer";
        case ServiceMode::Unstated:
            break;
    }
    return nullptr;
}

// Compares segment by segment, so a ":name" takes exactly one segment: "products/:id" fits
// "products/7" with id = "7", but not "products/7/actions". Captures are gathered aside and handed
// over only on a full match, so a route that fails halfway leaves nothing in `params`.
bool matches(const std::vector<std::string>& pattern, const std::vector<std::string>& segments,
             std::map<std::string, std::string>& params) {
    if (pattern.size() != segments.size()) return false;
    std::map<std::string, std::string> captured;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i].starts_with(':'))
            captured[pattern[i].substr(1)] = segments[i];
        else if (pattern[i] != segments[i])
            return false;
    }
    params = std::move(captured);
    return true;
}

}  // namespace

// Gives the first value when a key is repeated; code that needs every value must go through
// `query`. A key without "=" yields an empty text, not nullopt.
std::optional<std::string> Call::query_value(std::string_view name) const {
    for (const auto& [key, value] : query)
        if (key == name) return value;
    return std::nullopt;
}

Reply error_reply(int status, std::string title, std::string detail, std::string code,
                  std::optional<std::string> pointer) {
    json error = {{"title", std::move(title)}, {"detail", std::move(detail)}};
    if (!code.empty()) error["code"] = std::move(code);
    if (pointer) error["source"] = {{"pointer", *pointer}};
    Reply reply;
    reply.status = status;
    // The double braces after "meta" matter: {{"id", x}} is an object with one member, while
    // {"id", x} would become an array of two texts. Each call draws a new id.
    reply.body = {{"errors", json::array({std::move(error)})}, {"meta", {{"id", new_uuid()}}}};
    return reply;
}

Reply document_refusal(std::string detail, std::string pointer) {
    return error_reply(400, "Bad request", std::move(detail), "", std::move(pointer));
}

Reply state_refusal(std::string code, std::string detail, std::string pointer) {
    return error_reply(422, "Unprocessable entity", std::move(detail), std::move(code),
                       std::move(pointer));
}

Reply not_found(std::string_view singular, std::string_view id) {
    return error_reply(
        404, "Not found",
        "The requested " + std::string(singular) + " '" + std::string(id) + "' was not found",
        "NOT_FOUND");
}

Reply invalid_attribute(std::string_view attribute, std::string code, std::string detail) {
    return error_reply(422, "Unprocessable resource", std::move(detail), std::move(code),
                       "/data/attributes/" + std::string(attribute));
}

Reply invalid_parameter(std::string_view parameter, std::string detail) {
    Reply reply = error_reply(400, "Bad request", std::move(detail), "PARAMETER_INVALID");
    reply.body["errors"][0]["source"] = {{"parameter", parameter}};
    return reply;
}

// --- ResourceStore ---------------------------------------------------------------------------

Record ResourceStore::insert(Record record) {
    if (record.id.empty()) record.id = new_uuid();
    // The attribute and relationship code relies on objects, so a null or other value left by the
    // caller is replaced.
    if (!record.attributes.is_object()) record.attributes = json::object();
    if (!record.relationships.is_object()) record.relationships = json::object();
    // One reading serves both attributes, so a new record has equal "created" and "updated" unless
    // the caller set one.
    std::string now = now_rfc3339();
    if (!record.attributes.contains("created")) record.attributes["created"] = now;
    if (!record.attributes.contains("updated")) record.attributes["updated"] = now;
    std::lock_guard lock(m_mutex);
    // Stores a copy, so that the record returned carries the id and times filled in here.
    // Appending keeps each type in creation order, on which the newest-first readers depend.
    m_records[record.type].push_back(record);
    return record;
}

std::optional<Record> ResourceStore::find(const std::string& type, const std::string& id) const {
    std::lock_guard lock(m_mutex);
    auto it = m_records.find(type);
    if (it == m_records.end()) return std::nullopt;
    for (const auto& record : it->second)
        if (record.id == id) return record;
    return std::nullopt;
}

// Copies the records in reverse, so the result stays valid and unchanged while other threads alter
// the store.
std::vector<Record> ResourceStore::all(const std::string& type) const {
    std::lock_guard lock(m_mutex);
    auto it = m_records.find(type);
    if (it == m_records.end()) return {};
    return {it->second.rbegin(), it->second.rend()};
}

void ResourceStore::each(const std::string& type,
                         const std::function<bool(const Record&)>& visit) const {
    std::lock_guard lock(m_mutex);
    auto it = m_records.find(type);
    if (it == m_records.end()) return;
    for (auto record = it->second.rbegin(); record != it->second.rend(); ++record)
        if (!visit(*record)) return;
}

// The new record takes the old one's place in the list, so an update does not move it in listings.
// The whole record is overwritten: a caller that changes one field must pass the others along.
bool ResourceStore::replace(Record record) {
    record.attributes["updated"] = now_rfc3339();
    std::lock_guard lock(m_mutex);
    for (auto& stored : m_records[record.type]) {
        if (stored.id == record.id) {
            stored = std::move(record);
            return true;
        }
    }
    return false;
}

// Unlike replace, leaves "updated" as it was and does no checks on the value.
bool ResourceStore::set_attribute(const std::string& type, const std::string& id,
                                  const std::string& name, json value) {
    std::lock_guard lock(m_mutex);
    for (auto& stored : m_records[type]) {
        if (stored.id == id) {
            stored.attributes[name] = std::move(value);
            return true;
        }
    }
    return false;
}

bool ResourceStore::remove(const std::string& type, const std::string& id) {
    std::lock_guard lock(m_mutex);
    auto& records = m_records[type];
    auto it = std::find_if(records.begin(), records.end(),
                           [&](const Record& record) { return record.id == id; });
    if (it == records.end()) return false;
    records.erase(it);
    return true;
}

// --- FakeKeygen --------------------------------------------------------------------------------

FakeKeygen::FakeKeygen(Options options)
    : m_options(std::move(options)), m_server(std::make_unique<httplib::Server>()) {
    // Written without the lock: no other thread knows the object until the server thread starts
    // below.
    m_tokens[m_options.token] = TokenState::Active;
    limit_requests(m_options.rate_limit);
    if (!m_options.request_log.empty()) {
        m_request_log.open(m_options.request_log, std::ios::app);
        if (!m_request_log)
            throw std::runtime_error("fake licensing service: cannot open the request log");
    }
    // Must run without m_mutex held, because route() takes it and std::mutex is not recursive.
    install_resources(*this);

    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        {
            // One lock covers list and file, so both keep the same order. Recording comes before
            // every check, so refused requests appear too, and std::endl flushes each line for a
            // reader in another process.
            std::lock_guard lock(m_mutex);
            m_received.push_back(req.method + " " + req.target);
            if (m_request_log.is_open()) m_request_log << m_received.back() << std::endl;
        }
        // Sleeps outside the lock, so concurrent requests wait side by side instead of one after
        // another.
        if (m_options.answer_delay_ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_options.answer_delay_ms));
        Call call;
        call.method = req.method;
        std::string_view target = req.target;
        std::string_view path = target.substr(0, target.find('?'));
        if (auto q = target.find('?'); q != std::string_view::npos) {
            for (const auto& pair : split(target.substr(q + 1), '&')) {
                // Skips the empty pieces of "a=1&&b=2" and of a bare "?".
                if (pair.empty()) continue;
                // Only the first "=" separates: "a=b=c" is key "a" with value "b=c". Splitting
                // comes before decoding, so an encoded "&" or "=" stays part of its text.
                auto equals = pair.find('=');
                call.query.emplace_back(percent_decode(pair.substr(0, equals), true),
                                        equals == std::string::npos
                                            ? ""
                                            : percent_decode(pair.substr(equals + 1), true));
            }
        }
        // The path is also split before decoding, so "%2F" stays inside its segment instead of
        // making a new one.
        for (const auto& piece : split(path, '/'))
            call.segments.push_back(percent_decode(piece, false));
        // The leading slash yields an empty first piece: "/v1/ping" splits into "", "v1" and
        // "ping". A trailing slash keeps its empty last segment, so "/v1/ping/" is not the ping.
        if (!call.segments.empty() && call.segments.front().empty())
            call.segments.erase(call.segments.begin());

        // The service answers in the version a request asks for, else in the account's own.
        std::string version = api_version();
        // Until dispatch has run, a null body means that no check has refused the request. Every
        // refusal comes from error_reply, which fills the body, so the first one wins and the
        // later stages are skipped.
        Reply reply;
        if (req.has_header("Keygen-Version")) {
            std::string asked = req.get_header_value("Keygen-Version");
            if (known_api_version(asked)) {
                version = asked;
            } else {
                // `version` is left alone here, so this refusal carries the account's own version
                // in its header, not the unsupported one.
                reply = error_reply(400, "Bad request",
                                    "unsupported API version requested (got " + asked + ")",
                                    "INVALID_API_VERSION");
                reply.body["errors"][0]["source"] = {{"header", "Keygen-Version"}};
            }
        }
        if (reply.body.is_null() && req.has_header("Accept") &&
            !accepts_json(req.get_header_value("Accept"))) {
            reply = error_reply(400, "Bad request",
                                "The request's Accept header must allow a JSON:API answer "
                                "(application/vnd.api+json or application/json)",
                                "MIME_TYPE_INVALID");
            reply.body["errors"][0]["source"] = {{"header", "Accept"}};
        }
        if (reply.body.is_null() && !req.body.empty()) {
            try {
                call.body = json::parse(req.body);
            } catch (const json::exception&) {
                reply = error_reply(400, "Bad request",
                                    "The request could not be completed because it contains "
                                    "invalid JSON (check formatting/encoding)",
                                    "JSON_INVALID");
            }
        }
        if (reply.body.is_null()) {
            // Requests refused above never reach the counter. Those counted here include pings and
            // requests whose token is refused later.
            if (auto throttled = throttle()) reply = std::move(*throttled);
        }
        if (reply.body.is_null()) {
            std::optional<std::string> authorization;
            if (req.has_header("Authorization"))
                authorization = req.get_header_value("Authorization");
            reply = dispatch(call, authorization);
            // Runs after dispatch, so the change stays in the store although the client sees a
            // 500. The status test comes first, so refused changes are not counted.
            if (reply.status < 300 && fails_after_applying(req.method))
                reply = error_reply(500, "Internal server error",
                                    "Something went wrong on the service's side",
                                    "INTERNAL_SERVER_ERROR");
        }
        res.status = reply.status;
        res.set_header("Keygen-Version", version);
        if (const char* mode = mode_header(m_options.mode)) res.set_header("Keygen-Mode", mode);
        for (const auto& [name, value] : reply.headers) res.set_header(name, value);
        if (reply.status == 201 && reply.body.contains("data") && reply.body["data"].is_object()) {
            const json& self =
                reply.body["data"].value("links", json::object()).value("self", json());
            // Self links hold only a path, so the address is put in front to make an absolute URL.
            if (self.is_string()) res.set_header("Location", base_url() + self.get<std::string>());
        }
        // Text wins over JSON; a reply with neither, such as a 204, sends no content.
        if (reply.text) {
            res.set_content(*reply.text, "text/plain; charset=utf-8");
        } else if (!reply.body.is_null()) {
            res.set_content(reply.body.dump(), kMediaType);
        }
    };
    if (m_options.keep_alive) {
        // An idle kept connection holds one worker, so there are enough for every connection
        // a client keeps besides the ones it opens meanwhile.
        m_server->new_task_queue = [] { return new httplib::ThreadPool(64); };
        m_server->set_keep_alive_max_count(1000);
    } else {
        // One request per connection: the server closes it after the answer.
        m_server->set_keep_alive_max_count(1);
    }
    m_server->Get(".*", handle);
    m_server->Post(".*", handle);
    m_server->Put(".*", handle);
    m_server->Patch(".*", handle);
    m_server->Delete(".*", handle);
    if (m_options.port == 0) {
        m_port = m_server->bind_to_any_port("127.0.0.1");
    } else {
        m_port = m_server->bind_to_port("127.0.0.1", m_options.port) ? m_options.port : -1;
    }
    // Covers both binds, which report failure as -1. Binding precedes the thread, so base_url() is
    // right once the constructor returns, and a throw here leaves no running thread behind.
    if (m_port <= 0) throw std::runtime_error("fake licensing service: cannot listen");
    // listen_after_bind blocks until stop(), hence its own thread. The wait that follows keeps the
    // constructor from returning before the server accepts requests.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running()) std::this_thread::yield();
}

FakeKeygen::~FakeKeygen() {
    // Stopping must come first, or the join would wait for ever. A thread already joined by wait()
    // is no longer joinable and is skipped.
    stop();
    if (m_thread.joinable()) m_thread.join();
}

std::string FakeKeygen::base_url() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

void FakeKeygen::wait() {
    if (m_thread.joinable()) m_thread.join();
}

void FakeKeygen::stop() {
    m_server->stop();
}

void FakeKeygen::route(std::string method, std::string_view pattern, RouteHandler handler) {
    std::lock_guard lock(m_mutex);
    // The pattern is split once, here. It should have no leading slash, which would add an empty
    // first segment that an ordinary path lacks.
    m_routes.push_back({std::move(method), split(pattern, '/'), std::move(handler)});
}

std::string FakeKeygen::link(std::string_view path) const {
    return "/v1/accounts/" + m_options.account + "/" + std::string(path);
}

// Adds a token or changes a known one; the next request that presents it meets the new state.
void FakeKeygen::set_token(std::string token, TokenState state) {
    std::lock_guard lock(m_mutex);
    m_tokens[std::move(token)] = state;
}

void FakeKeygen::set_api_version(std::string version) {
    std::lock_guard lock(m_mutex);
    m_options.api_version = std::move(version);
}

// Takes m_mutex, so it must not be called by code that already holds it. The lock is needed
// because the version may change while workers answer.
std::string FakeKeygen::api_version() const {
    std::lock_guard lock(m_mutex);
    return m_options.api_version;
}

std::vector<std::string> FakeKeygen::received() const {
    std::lock_guard lock(m_mutex);
    return m_received;
}

// Also opens a new window with a count of zero, so requests taken earlier do not weigh on the new
// limit.
void FakeKeygen::limit_requests(std::size_t per_minute) {
    std::lock_guard lock(m_mutex);
    m_rate_limit = per_minute;
    m_window_start = std::time(nullptr);
    m_window_count = 0;
}

// Counts in fixed windows of 60 seconds; once one has run out, the next request opens another at
// its own time. With a limit of 2 and a window opened at second 100, requests at 105, 110 and 120
// give two passes and a 429 with reset 160 and Retry-After 40.
std::optional<Reply> FakeKeygen::throttle() {
    constexpr std::int64_t kWindowSeconds = 60;
    std::lock_guard lock(m_mutex);
    if (m_rate_limit == 0) return std::nullopt;
    const std::int64_t now = std::time(nullptr);
    if (now >= m_window_start + kWindowSeconds) {
        m_window_start = now;
        m_window_count = 0;
    }
    // Refused requests count too, so X-RateLimit-Count can exceed the limit: 3 in the example
    // above.
    ++m_window_count;
    if (m_window_count <= m_rate_limit) return std::nullopt;
    const std::int64_t reset = m_window_start + kWindowSeconds;
    Reply reply = error_reply(429, "Too many requests",
                              "Throttle limit has been reached for your IP address. Please see "
                              "the rate limit headers for more information.",
                              "TOO_MANY_REQUESTS");
    reply.headers = {{"X-RateLimit-Window", "1m"},
                     {"X-RateLimit-Count", std::to_string(m_window_count)},
                     {"X-RateLimit-Limit", std::to_string(m_rate_limit)},
                     {"X-RateLimit-Remaining", "0"},
                     {"X-RateLimit-Reset", std::to_string(reset)},
                     {"Retry-After", std::to_string(reset - now)}};
    return reply;
}

bool FakeKeygen::fails_after_applying(const std::string& method) {
    // The zero test also guards the remainder below against division by zero.
    if (m_options.fail_after_apply == 0 || method == "GET") return false;
    std::lock_guard lock(m_mutex);
    // With fail_after_apply = 3, the 3rd, 6th and 9th successful changes return true. The counter
    // is shared by all clients and methods.
    return ++m_changes_received % m_options.fail_after_apply == 0;
}

// Returns nullopt for a token that may pass, else the refusal. The scheme names are matched
// exactly, with one blank: "bearer x" counts as missing, and "Bearer  x" leaves " x", which fails
// the format check.
std::optional<Reply> FakeKeygen::refuse_token(
    const std::optional<std::string>& authorization) const {
    std::string token;
    if (authorization && authorization->starts_with("Bearer ")) {
        token = authorization->substr(7);
    } else if (authorization && authorization->starts_with("Token ")) {
        token = authorization->substr(6);
    } else {
        return unauthorized("TOKEN_MISSING");
    }
    if (token.empty() || token.find_first_of(" \t") != std::string::npos)
        return unauthorized("TOKEN_FORMAT_INVALID");
    std::lock_guard lock(m_mutex);
    auto it = m_tokens.find(token);
    // A revoked token is one the service no longer knows.
    if (it == m_tokens.end() || it->second == TokenState::Revoked)
        return unauthorized("TOKEN_INVALID");
    if (it->second == TokenState::Expired)
        return error_reply(403, "Access denied", "Token is expired", "TOKEN_EXPIRED");
    return std::nullopt;
}

// Strips the address prefix from call.segments in place, so that routes see the same path under
// both forms: "/v1/accounts/fake-account/licenses/7" and "/v1/licenses/7" both become "licenses",
// "7".
Reply FakeKeygen::dispatch(Call& call, const std::optional<std::string>& authorization) const {
    auto& segments = call.segments;
    if (segments.empty() || segments.front() != "v1") return endpoint_not_found();
    segments.erase(segments.begin());
    // Needs two segments, so the index below is valid; a bare "/v1/accounts" is treated as an
    // ordinary path.
    const bool names_account = segments.size() >= 2 && segments[0] == "accounts";
    if (names_account) {
        if (segments[1] != m_options.account) return not_found("account", segments[1]);
        segments.erase(segments.begin(), segments.begin() + 2);
    }

    // The ping needs no token and no account; its version header is every answer's.
    const bool ping = call.method == "GET" && segments == std::vector<std::string>{"ping"};
    // The account comes before the token: the service looks the token up in it.
    if (!names_account && !ping && m_options.mode == ServiceMode::Multiplayer)
        return account_required();
    if (ping) {
        Reply reply;
        // A blank text instead of JSON, with the body left null.
        reply.text = " ";
        reply.headers = {{"Keygen-Account", m_options.account},
                         {"Date", http_date()},
                         {"X-Request-Id", new_uuid()}};
        return reply;
    }
    if (auto refused = refuse_token(authorization)) return *refused;

    // The handler is copied out and run after the lock is released. Called under the lock, a
    // handler that used route(), api_version() or another locking method would deadlock, and a
    // slow one would hold up other requests.
    RouteHandler handler;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& route : m_routes) {
            // Routes are tried in the order they were added, so a fixed pattern must be added
            // before a ":name" pattern of the same length that also fits its path.
            if (route.method == call.method && matches(route.pattern, segments, call.params)) {
                handler = route.handler;
                break;
            }
        }
    }
    // A path that exists only under another method also ends as a 404.
    return handler ? handler(call) : endpoint_not_found();
}

}  // namespace fake_keygen
