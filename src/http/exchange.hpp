#pragma once
// One HTTP exchange on libcurl, as every request of the program makes it: a connection to the same
// service is kept for the next GET (changes always go out on a fresh one), certificate
// verification on, proxies from the usual environment variables, no redirects
// followed (unless a call asks for https ones), only http and https, exactly the headers given
// (curl's own Accept, Expect and form Content-Type suppressed), never verbose.
// Thread: any; blocks until the answer is in or the time-out passes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <utility>
#include <vector>

namespace http {

/// Headers in the order they are sent or received.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

/// Called with each piece of the body as it arrives and the length the server announced.
using ChunkCallback = std::function<void(std::size_t, std::optional<std::uint64_t>)>;

struct Request {
    std::string method = "GET";
    std::string url = {};
    HeaderList headers = {};
    /// Sent as it is; no body when absent.
    std::optional<std::string> body = {};
    /// The whole exchange; 0 means no limit.
    long timeout_seconds = 30;
    /// Connecting only; 0 keeps curl's own limit.
    long connect_timeout_seconds = 0;
    /// Up to five redirects to https addresses: release downloads are served through them.
    bool follow_https_redirects = false;
    /// The most body bytes read; a longer answer ends its transfer at once. 0 means no limit.
    std::size_t max_body_bytes = 0;
    ChunkCallback on_chunk = {};
};

struct Response {
    long status = 0;
    /// Names in lower case, values trimmed; only the final answer's headers.
    HeaderList headers;
    std::string body;
};

enum class ErrorKind {
    Setup,          // no handle, header list or option could be made
    InvalidHeader,  // a header value holds a control byte; nothing was sent
    Transfer,       // sending or receiving failed; curl's text
    TimedOut,       // a time-out passed: "no answer within 30 s" (or "no connection within")
    BodyTooLarge,   // the answer announced or sent more than max_body_bytes; its transfer ended
};

struct Error {
    ErrorKind kind;
    std::string text;
};

/// InvalidHeader ("failed to parse header value") when a value holds a byte 0 to 8, 10 to 31 or
/// 127; a tab and bytes 128 to 255 are allowed. The message never quotes the value.
tl::expected<void, Error> check_header_value(std::string_view value);

/// Sends the request; every header value is checked first. Any status is a Response. A kept
/// connection that the server has closed meanwhile is replaced by a fresh one without an error.
tl::expected<Response, Error> exchange(const Request& request);

/// Zeroes every value (an Authorization value holds a token) before the list is freed.
void wipe_header_values(HeaderList& headers);

/// The standard reason phrase of a status ("Not Found"), empty for a status without one.
std::string_view reason_phrase(long status);

}  // namespace http
