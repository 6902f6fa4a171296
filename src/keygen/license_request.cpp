#include "keygen/license_request.hpp"

#include "keygen/http.hpp"
#include "keygen/text.hpp"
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
    if (config.token) headers.emplace_back("Authorization", "Bearer " + config.token->reveal());
    return headers;
}

json parse_body(const std::string& body) {
    if (body.empty()) return nullptr;
    json value = json::parse(body, nullptr, false);
    if (value.is_discarded()) return lossy_utf8(body);
    return value;
}

ClientError api_error(long status, json body) {
    ClientError error;
    error.kind = ClientErrorKind::ApiError;
    error.code = std::to_string(status);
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
        std::string_view reason = reason_phrase(status);
        error.detail = reason.empty() ? "Unknown error" : std::string(reason);
    }
    error.body = std::move(body);
    return error;
}

}  // namespace

std::string lossy_utf8(const std::string& bytes) {
    return to_valid_utf8(bytes);
}

tl::expected<json, ClientError> send_license_request(std::optional<json> body,
                                                     std::optional<json> query,
                                                     std::vector<std::string> segments,
                                                     Method method) {
    auto config = config_snapshot();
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
    wipe_header_values(call.headers);
    if (!response) return tl::unexpected(std::move(response.error()));
    json value = parse_body(response->body);
    if (response->status >= 200 && response->status <= 299) return value;
    return tl::unexpected(api_error(response->status, std::move(value)));
}

}  // namespace keygen
