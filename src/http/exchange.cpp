#include "http/exchange.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <mutex>

#include "http/curl_handles.hpp"
#include "http/curl_memory.hpp"

namespace http {
namespace {

void wipe(std::string& text) {
    volatile char* p = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) p[i] = 0;
}

// Zeroes the header lines when freed: an Authorization line holds a token.
struct WipedLines {
    std::vector<std::string> lines;
    ~WipedLines() {
        for (auto& line : lines) wipe(line);
    }
};

struct Received {
    CURL* handle = nullptr;
    const ChunkCallback* on_chunk = nullptr;
    std::size_t max_body_bytes = 0;
    bool too_large = false;
    HeaderList headers;
    std::string body;
};

std::string_view trim(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* received = static_cast<Received*>(user);
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        received->headers.clear();  // an interim answer's headers are not the final answer's
        return size * count;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return size * count;
    std::string name(line.substr(0, colon));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    received->headers.emplace_back(std::move(name), std::string(trim(line.substr(colon + 1))));
    return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* received = static_cast<Received*>(user);
    const std::size_t length = size * count;
    const bool first = received->body.empty();
    curl_off_t total = -1;
    if (first || (received->on_chunk && *received->on_chunk))
        curl_easy_getinfo(received->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    // A short count makes curl end the transfer and close the connection.
    const std::size_t limit = received->max_body_bytes;
    if (limit > 0 && ((first && total > 0 && static_cast<std::uint64_t>(total) > limit) ||
                      length > limit - received->body.size())) {
        received->too_large = true;
        return 0;
    }
    // The announced length at once rather than doubling the buffer chunk by chunk, as far as
    // an answer that fits in memory can announce.
    constexpr curl_off_t kLargestReserve = curl_off_t{64} << 20;
    if (first && total > 0 && total <= kLargestReserve)
        received->body.reserve(static_cast<std::size_t>(total));
    received->body.append(data, length);
    if (received->on_chunk && *received->on_chunk) {
        std::optional<std::uint64_t> announced;
        if (total >= 0) announced = static_cast<std::uint64_t>(total);
        (*received->on_chunk)(length, announced);
    }
    return length;
}

bool has_header(const HeaderList& headers, std::string_view name) {
    auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    return std::any_of(headers.begin(), headers.end(), [&](const auto& header) {
        return std::equal(header.first.begin(), header.first.end(), name.begin(), name.end(), same);
    });
}

Error setup_error(std::string text) {
    return Error{ErrorKind::Setup, std::move(text)};
}

// Easy handles kept between exchanges, each with the connections it left open. Curl keys a
// connection by scheme, host, port, proxy and TLS settings, never by the headers a request
// carries, so an account's token travels only in its own request. A handle serves one exchange
// at a time; concurrent exchanges take one each. DNS answers and TLS sessions are shared between
// the handles under locks; the connections themselves are not, as curl 7.88 does not support a
// connection cache shared between threads.
class HandlePool {
  public:
    /// Never destroyed: task threads may still be sending while static objects are destroyed.
    static HandlePool& instance() {
        static HandlePool* pool = new HandlePool;
        return *pool;
    }

    /// An idle handle, the one returned last (it holds the freshest connections), or a new one;
    /// null when curl cannot make one.
    CurlEasy take() {
        {
            std::lock_guard lock(m_mutex);
            if (!m_idle.empty()) {
                CurlEasy handle = std::move(m_idle.back());
                m_idle.pop_back();
                return handle;
            }
        }
        CurlEasy handle(curl_easy_init());
        if (handle && m_share) curl_easy_setopt(handle.get(), CURLOPT_SHARE, m_share.get());
        return handle;
    }

    /// Clears every option (they point into the finished exchange) and keeps the handle with its
    /// connections, unless enough handles are idle already; a surplus one closes them.
    void give_back(CurlEasy handle) {
        curl_easy_reset(handle.get());
        std::lock_guard lock(m_mutex);
        if (m_idle.size() < kMostIdle) m_idle.push_back(std::move(handle));
    }

  private:
    static constexpr std::size_t kMostIdle = 8;

    HandlePool() : m_share(curl_share_init()) {
        if (!m_share) return;
        CURLSH* share = m_share.get();
        bool ok =
            curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &lock) == CURLSHE_OK &&
            curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &unlock) == CURLSHE_OK &&
            curl_share_setopt(share, CURLSHOPT_USERDATA, this) == CURLSHE_OK &&
            curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) == CURLSHE_OK &&
            curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) == CURLSHE_OK;
        if (!ok) m_share.reset();  // handles then keep their own caches
    }

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<HandlePool*>(user)->m_share_locks[static_cast<std::size_t>(data)].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* user) {
        static_cast<HandlePool*>(user)->m_share_locks[static_cast<std::size_t>(data)].unlock();
    }

    std::array<std::mutex, CURL_LOCK_DATA_LAST> m_share_locks;
    CurlShare m_share;
    std::mutex m_mutex;
    std::vector<CurlEasy> m_idle;
};

/// Takes a handle from the pool and gives it back when the exchange ends, however it ends.
class PooledHandle {
  public:
    PooledHandle() : m_handle(HandlePool::instance().take()) {}
    ~PooledHandle() {
        if (m_handle) HandlePool::instance().give_back(std::move(m_handle));
    }
    PooledHandle(const PooledHandle&) = delete;
    PooledHandle& operator=(const PooledHandle&) = delete;

    CURL* get() const { return m_handle.get(); }
    explicit operator bool() const { return m_handle != nullptr; }

  private:
    CurlEasy m_handle;
};

/// Methods that may go out on a connection kept from an earlier exchange: curl sends a request
/// again on a fresh connection when a kept one turns out closed before any answer came, which
/// must never repeat a change.
bool may_reuse_connection(const std::string& method) {
    return method == "GET" || method == "HEAD";
}

/// The settings every exchange shares; false when curl refuses one.
bool set_common_options(CURL* h, const Request& request, char* error_text) {
    bool ok = curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_URL, request.url.c_str()) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_TIMEOUT, request.timeout_seconds) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_FRESH_CONNECT,
                               may_reuse_connection(request.method) ? 0L : 1L) == CURLE_OK;
    if (ok && request.connect_timeout_seconds > 0)
        ok = curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, request.connect_timeout_seconds) ==
             CURLE_OK;
    if (ok && request.follow_https_redirects) {
        ok = curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
             curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK &&
             curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L) == CURLE_OK;
    } else if (ok) {
        ok = curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    }
    return ok;
}

/// The program's words for the limit that passed: curl's name the milliseconds and bytes instead.
std::string time_out_text(const Request& request, CURL* h) {
    curl_off_t connected_us = 0;
    curl_easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &connected_us);
    const long connect = request.connect_timeout_seconds;
    const bool connecting = connect > 0 && connected_us == 0 &&
                            (request.timeout_seconds == 0 || connect < request.timeout_seconds);
    if (connecting) return "no connection within " + std::to_string(connect) + " s";
    return "no answer within " + std::to_string(request.timeout_seconds) + " s";
}

}  // namespace

void wipe_header_values(HeaderList& headers) {
    for (auto& header : headers) wipe(header.second);
}

tl::expected<void, Error> check_header_value(std::string_view value) {
    for (char ch : value) {
        auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            return tl::unexpected(Error{ErrorKind::InvalidHeader, "failed to parse header value"});
    }
    return {};
}

tl::expected<Response, Error> exchange(const Request& request) {
    for (const auto& [name, value] : request.headers) {
        if (auto checked = check_header_value(value); !checked)
            return tl::unexpected(std::move(checked.error()));
    }

    init_curl();

    PooledHandle handle;
    if (!handle) return tl::unexpected(setup_error("cannot create a curl handle"));
    CURL* h = handle.get();

    // Curl's own headers are removed unless the request sets them: "Name:" removes, "Name;" sends
    // an empty value.
    WipedLines lines;
    for (const auto& [name, value] : request.headers)
        lines.lines.push_back(value.empty() ? name + ";" : name + ": " + value);
    if (!has_header(request.headers, "Accept")) lines.lines.push_back("Accept:");
    if (!has_header(request.headers, "Content-Type")) lines.lines.push_back("Content-Type:");
    lines.lines.push_back("Expect:");
    CurlSlist header_list;
    for (const auto& line : lines.lines) {
        curl_slist* next = curl_slist_append(header_list.get(), line.c_str());
        if (!next) return tl::unexpected(setup_error("cannot build the header list"));
        (void)header_list.release();
        header_list.reset(next);
    }

    char error_text[CURL_ERROR_SIZE] = {};
    Received received;
    received.handle = h;
    received.on_chunk = &request.on_chunk;
    received.max_body_bytes = request.max_body_bytes;
    bool set_ok = set_common_options(h, request, error_text) &&
                  curl_easy_setopt(h, CURLOPT_HTTPHEADER, header_list.get()) == CURLE_OK &&
                  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &on_header) == CURLE_OK &&
                  curl_easy_setopt(h, CURLOPT_HEADERDATA, &received) == CURLE_OK &&
                  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &on_body) == CURLE_OK &&
                  curl_easy_setopt(h, CURLOPT_WRITEDATA, &received) == CURLE_OK;
    if (set_ok && request.method == "POST") {
        set_ok = curl_easy_setopt(h, CURLOPT_POST, 1L) == CURLE_OK;
    } else if (set_ok && request.method != "GET") {
        set_ok = curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str()) == CURLE_OK;
    }
    const std::string no_body;
    if (set_ok && (request.body || request.method == "POST")) {
        const std::string& body = request.body ? *request.body : no_body;
        set_ok = curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                                  static_cast<curl_off_t>(body.size())) == CURLE_OK &&
                 curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data()) == CURLE_OK;
    }
    if (!set_ok)
        return tl::unexpected(setup_error(error_text[0] ? error_text : "unsupported option"));

    CURLcode rc = curl_easy_perform(h);
    if (received.too_large)
        return tl::unexpected(Error{
            ErrorKind::BodyTooLarge,
            "the answer is larger than " + std::to_string(request.max_body_bytes) + " bytes"});
    if (rc == CURLE_OPERATION_TIMEDOUT)
        return tl::unexpected(Error{ErrorKind::TimedOut, time_out_text(request, h)});
    if (rc != CURLE_OK)
        return tl::unexpected(
            Error{ErrorKind::Transfer, error_text[0] ? error_text : curl_easy_strerror(rc)});

    Response response;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    response.headers = std::move(received.headers);
    response.body = std::move(received.body);
    return response;
}

std::string_view reason_phrase(long status) {
    switch (status) {
        case 100:
            return "Continue";
        case 101:
            return "Switching Protocols";
        case 102:
            return "Processing";
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 202:
            return "Accepted";
        case 203:
            return "Non Authoritative Information";
        case 204:
            return "No Content";
        case 205:
            return "Reset Content";
        case 206:
            return "Partial Content";
        case 207:
            return "Multi-Status";
        case 208:
            return "Already Reported";
        case 226:
            return "IM Used";
        case 300:
            return "Multiple Choices";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 304:
            return "Not Modified";
        case 305:
            return "Use Proxy";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 402:
            return "Payment Required";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 406:
            return "Not Acceptable";
        case 407:
            return "Proxy Authentication Required";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 410:
            return "Gone";
        case 411:
            return "Length Required";
        case 412:
            return "Precondition Failed";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 415:
            return "Unsupported Media Type";
        case 416:
            return "Range Not Satisfiable";
        case 417:
            return "Expectation Failed";
        case 418:
            return "I'm a teapot";
        case 421:
            return "Misdirected Request";
        case 422:
            return "Unprocessable Entity";
        case 423:
            return "Locked";
        case 424:
            return "Failed Dependency";
        case 426:
            return "Upgrade Required";
        case 428:
            return "Precondition Required";
        case 429:
            return "Too Many Requests";
        case 451:
            return "Unavailable For Legal Reasons";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        case 505:
            return "HTTP Version Not Supported";
        case 506:
            return "Variant Also Negotiates";
        case 507:
            return "Insufficient Storage";
        case 508:
            return "Loop Detected";
        case 510:
            return "Not Extended";
        case 511:
            return "Network Authentication Required";
        default:
            return {};
    }
}

}  // namespace http
