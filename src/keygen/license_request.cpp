/*
 * Sends one request of the license module and sorts its answer. The configuration is copied once
 * at the start, so the address, headers and token of a call agree even when another account is
 * installed meanwhile. A query or URL that cannot be built ends the call before anything is sent.
 * A 2xx answer is returned as it is; another is parsed and becomes a token refusal or an ApiError.
 * send_license_request adds the parsing of the successful body.
 */
#include "keygen/license_request.hpp"

#include "keygen/http.hpp"
#include "keygen/url.hpp"

namespace keygen {
namespace {

using json = nlohmann::json;

constexpr const char* kMediaType = "application/vnd.api+json";

HeaderList license_headers(const ClientConfig& config, bool has_body) {
    HeaderList headers{{"Accept", kMediaType}, {"Keygen-Version", config.api_version}};
    if (has_body) headers.emplace_back("Content-Type", kMediaType);
    if (config.environment) headers.emplace_back("Keygen-Environment", *config.environment);
    if (config.user_agent) headers.emplace_back("User-Agent", *config.user_agent);
    // The revealed token now lies in the list as plain text, so whoever takes the list has to wipe
    // it after use.
    if (config.token) headers.emplace_back("Authorization", "Bearer " + config.token->reveal());
    return headers;
}

ClientError api_error(long status, json body) {
    ClientError error;
    error.kind = ClientErrorKind::ApiError;
    error.code = std::to_string(status);
    // Points into body, so the text is copied into error.detail before body is moved away at the
    // end.
    const json* detail = nullptr;
    if (body.is_object()) {
        auto errors = body.find("errors");
        if (errors != body.end() && errors->is_array() && !errors->empty() &&
            (*errors)[0].is_object()) {
            auto first = (*errors)[0].find("detail");
            if (first != (*errors)[0].end() && first->is_string()) detail = &*first;
        }
    }
    if (detail != nullptr) {
        error.detail = detail->get<std::string>();
    } else {
        // A 500 with an empty body ends up here: its JSON is null, so the phrase for the status
        // has to serve.
        std::string_view reason = reason_phrase(status);
        error.detail = reason.empty() ? "Unknown error" : std::string(reason);
    }
    error.body = std::move(body);
    return error;
}

/// The body as JSON: empty is null, anything that does not parse is AnswerNotJson.
tl::expected<json, ClientError> body_of(const Response& response) {
    if (response.body.empty()) return nullptr;
    json value = json::parse(response.body, nullptr, false);
    if (value.is_discarded()) return tl::unexpected(answer_not_json(response));
    return value;
}

}  // namespace

tl::expected<Response, ClientError> send_license_call(std::optional<json> body,
                                                      std::optional<json> query,
                                                      std::vector<std::string> segments,
                                                      Method method) {
    auto config = request_config();
    if (!config) return tl::unexpected(std::move(config.error()));
    std::optional<QueryPairs> pairs;
    if (query) {
        auto encoded = to_query_pairs(*query);
        if (!encoded) return tl::unexpected(std::move(encoded.error()));
        pairs = std::move(*encoded);
    }
    auto url = build_url(*config, segments, pairs);
    if (!url) return tl::unexpected(std::move(url.error()));
    HttpCall call;
    call.method = method_name(method);
    call.url = std::move(*url);
    call.headers = license_headers(*config, body.has_value());
    if (body) call.body = body->dump();
    auto response = perform(call);
    // Ahead of the returns below, so failed calls are wiped too.
    wipe_header_values(call.headers);
    if (!response) return tl::unexpected(std::move(response.error()));
    if (response->status >= 200 && response->status <= 299) return response;
    auto value = body_of(*response);
    if (!value) return tl::unexpected(std::move(value.error()));
    // Comes first because the next line moves the value away and would report a refused token as a
    // plain ApiError.
    if (auto refused = token_refusal(response->status, *value)) return tl::unexpected(*refused);
    return tl::unexpected(api_error(response->status, std::move(*value)));
}

tl::expected<json, ClientError> send_license_request(std::optional<json> body,
                                                     std::optional<json> query,
                                                     std::vector<std::string> segments,
                                                     Method method) {
    // body_of runs only on a successful answer; a 204 without a body thus gives JSON null.
    return send_license_call(std::move(body), std::move(query), std::move(segments), method)
        .and_then(body_of);
}

}  // namespace keygen
