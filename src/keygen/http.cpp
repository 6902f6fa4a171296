/*
 * Carries one call through http::exchange and turns its failures into ClientError. An answer with
 * an error status is still a Response here, so judging the status is left to the caller. The
 * headers are copied on the way; perform wipes that copy, while the caller's own list stays the
 * caller's to wipe.
 */
#include "keygen/http.hpp"

namespace keygen {
namespace {

ClientError client_error(const http::Error& error) {
    switch (error.kind) {
        case http::ErrorKind::InvalidHeader:
            return ClientError::with_text(ClientErrorKind::InvalidHeader, error.text);
        case http::ErrorKind::Setup:
            return ClientError::with_text(ClientErrorKind::UnexpectedError,
                                          "Failed to build HTTP client: " + error.text);
        // The limit is shown in MiB: 32 << 20 bytes shifted back by 20 gives 32.
        case http::ErrorKind::BodyTooLarge:
            return ClientError::with_text(ClientErrorKind::AnswerTooLarge,
                                          "The service's answer is over the " +
                                              std::to_string(kAnswerLimitBytes >> 20) +
                                              " MiB limit; its transfer was stopped");
        case http::ErrorKind::TimedOut:
            return ClientError::with_text(ClientErrorKind::TimedOut,
                                          "The service gave " + error.text);
        // Leaves the switch for the HttpClient result below; with no default label, a compiler can
        // warn when a new kind lacks a case.
        case http::ErrorKind::Transfer:
            break;
    }
    return ClientError::with_text(ClientErrorKind::HttpClient, error.text);
}

}  // namespace

tl::expected<void, ClientError> check_header_value(std::string_view value) {
    if (auto checked = http::check_header_value(value); !checked)
        return tl::unexpected(client_error(checked.error()));
    return {};
}

tl::expected<Response, ClientError> perform(const HttpCall& call) {
    http::Request request{.method = call.method,
                          .url = call.url,
                          .headers = call.headers,
                          .body = call.body,
                          .timeout_seconds = call.timeout_seconds,
                          .max_body_bytes = kAnswerLimitBytes};
    auto answer = http::exchange(request);
    // Done before the result is looked at, so the failure return below is covered too.
    wipe_header_values(request.headers);  // the copy holds the token as well
    if (!answer) return tl::unexpected(client_error(answer.error()));
    Response response;
    response.status = answer->status;
    for (auto& [name, value] : answer->headers)
        response.headers.emplace(std::move(name), std::move(value));
    response.body = std::move(answer->body);
    return response;
}

}  // namespace keygen
