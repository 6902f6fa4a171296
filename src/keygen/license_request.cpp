#include "keygen/license_request.hpp"

#include "keygen/http.hpp"
#include "keygen/url.hpp"

namespace keygen {
namespace {

using json = nlohmann::json;

constexpr const char* kMediaType = "application/vnd.api+json";

std::string_view method_text(Method method) {
    switch (method) {
        case Method::Get:
            return "GET";
        case Method::Post:
            return "POST";
        case Method::Put:
            return "PUT";
        case Method::Patch:
            return "PATCH";
        case Method::Delete:
            return "DELETE";
    }
    return "GET";
}

HeaderList license_headers(const ClientConfig& config, bool has_body) {
    HeaderList headers{{"Accept", kMediaType}, {"Keygen-Version", config.api_version}};
    if (has_body) headers.emplace_back("Content-Type", kMediaType);
    if (config.environment) headers.emplace_back("Keygen-Environment", *config.environment);
    if (config.user_agent) headers.emplace_back("User-Agent", *config.user_agent);
    if (config.token) headers.emplace_back("Authorization", "Bearer " + config.token->reveal());
    return headers;
}

void wipe(HeaderList& headers) {
    for (auto& [name, value] : headers) {
        volatile char* p = value.data();
        for (std::size_t i = 0; i < value.size(); ++i) p[i] = 0;
    }
}

/// Length of the valid UTF-8 sequence at i, or of its longest valid prefix negated (at least 1),
/// so that an invalid prefix is replaced by one U+FFFD as a whole.
int utf8_sequence(const std::string& s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return -1;
    }
    for (int k = 1; k < length; ++k) {
        if (i + k >= s.size()) return -k;
        unsigned char c = byte(i + k);
        if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) return -k;
    }
    return length;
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
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        int length = utf8_sequence(bytes, i);
        if (length > 0) {
            out.append(bytes, i, static_cast<std::size_t>(length));
            i += static_cast<std::size_t>(length);
        } else {
            out += "\xEF\xBF\xBD";
            i += static_cast<std::size_t>(-length);
        }
    }
    return out;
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
    call.method = method_text(method);
    call.url = std::move(*url);
    call.headers = license_headers(*config, body.has_value());
    if (body) call.body = body->dump();
    auto response = perform(call);
    wipe(call.headers);
    if (!response) return tl::unexpected(std::move(response.error()));
    json value = parse_body(response->body);
    if (response->status >= 200 && response->status <= 299) return value;
    return tl::unexpected(api_error(response->status, std::move(value)));
}

}  // namespace keygen
