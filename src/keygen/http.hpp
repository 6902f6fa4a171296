#pragma once
// The licensing client's HTTP exchange: the program's one HTTP layer (http/exchange.hpp), with
// its failures as client errors. Thread: any; blocks until the answer is in or the time-out passes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "http/exchange.hpp"
#include "keygen/client.hpp"
#include "keygen/client_error.hpp"

namespace keygen {

/// Request headers in the order they are sent.
using http::HeaderList;
using http::reason_phrase;
using http::wipe_header_values;

/// The most an answer body may hold: a page of 100 records with large metadata comes to a few MiB.
inline constexpr std::size_t kAnswerLimitBytes = std::size_t{32} << 20;

struct HttpCall {
    std::string method = "GET";
    std::string url;
    HeaderList headers;
    /// Sent as it is; no body when absent.
    std::optional<std::string> body;
    long timeout_seconds = 30;
};

/// InvalidHeader ("failed to parse header value") when a value holds a byte 0 to 8, 10 to 31 or
/// 127; a tab and bytes 128 to 255 are allowed. The message never quotes the value.
tl::expected<void, ClientError> check_header_value(std::string_view value);

/// Sends the call: every header value is checked first (nothing is sent on InvalidHeader). Any
/// status is a Response, its header names in lower case. A handle that cannot be made gives
/// UnexpectedError "Failed to build HTTP client: ...", a body over kAnswerLimitBytes AnswerTooLarge
/// (its transfer ended at once), the time-out TimedOut ("The service gave no answer within 30 s"),
/// every other failure to send or receive HttpClient with curl's text.
tl::expected<Response, ClientError> perform(const HttpCall& call);

}  // namespace keygen
