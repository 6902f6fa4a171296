#include "keygen/license_request.hpp"

#include <map>

namespace keygen {
namespace {

using json = nlohmann::json;

ClientError url_encode_error(std::string text) {
    return ClientError::with_text(ClientErrorKind::UrlEncode, std::move(text));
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
        error.detail = reason_phrase(status).value_or("Unknown error");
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

tl::expected<QueryPairs, ClientError> query_pairs(const json& query) {
    if (query.is_null() || (query.is_array() && query.empty())) return QueryPairs{};
    if (query.is_array()) return tl::unexpected(url_encode_error("unsupported pair"));
    if (!query.is_object()) {
        return tl::unexpected(
            url_encode_error("top-level serializer supports only maps and structs"));
    }
    QueryPairs pairs;
    for (const auto& [name, value] : query.items()) {
        if (value.is_string()) {
            pairs.emplace_back(name, value.get<std::string>());
        } else if (value.is_boolean()) {
            pairs.emplace_back(name, value.get<bool>() ? "true" : "false");
        } else if (value.is_number()) {
            pairs.emplace_back(name, value.dump());
        } else {
            return tl::unexpected(url_encode_error("unsupported value"));
        }
    }
    return pairs;
}

tl::expected<json, ClientError> send_license_request(std::optional<json> body,
                                                     std::optional<json> query,
                                                     std::vector<std::string> segments,
                                                     Method method) {
    auto config = config_snapshot();
    if (!config) return tl::unexpected(std::move(config.error()));
    // Bearer token or nothing: a license key never authorises these requests.
    config->license_key.reset();
    Request request;
    request.method = method;
    request.segments = std::move(segments);
    if (query) {
        auto pairs = query_pairs(*query);
        if (!pairs) return tl::unexpected(std::move(pairs.error()));
        request.query = std::move(*pairs);
    }
    request.body = std::move(body);
    auto response = send_raw(*config, request);
    if (!response) return tl::unexpected(std::move(response.error()));
    json value = parse_body(response->body);
    if (response->status >= 200 && response->status <= 299) return value;
    return tl::unexpected(api_error(response->status, std::move(value)));
}

std::optional<std::string> reason_phrase(long status) {
    static const std::map<long, std::string> kPhrases{
        {100, "Continue"},
        {101, "Switching Protocols"},
        {102, "Processing"},
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {203, "Non Authoritative Information"},
        {204, "No Content"},
        {205, "Reset Content"},
        {206, "Partial Content"},
        {207, "Multi-Status"},
        {208, "Already Reported"},
        {226, "IM Used"},
        {300, "Multiple Choices"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {305, "Use Proxy"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {402, "Payment Required"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "Length Required"},
        {412, "Precondition Failed"},
        {413, "Payload Too Large"},
        {414, "URI Too Long"},
        {415, "Unsupported Media Type"},
        {416, "Range Not Satisfiable"},
        {417, "Expectation Failed"},
        {418, "I'm a teapot"},
        {421, "Misdirected Request"},
        {422, "Unprocessable Entity"},
        {423, "Locked"},
        {424, "Failed Dependency"},
        {426, "Upgrade Required"},
        {428, "Precondition Required"},
        {429, "Too Many Requests"},
        {451, "Unavailable For Legal Reasons"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
        {505, "HTTP Version Not Supported"},
        {506, "Variant Also Negotiates"},
        {507, "Insufficient Storage"},
        {508, "Loop Detected"},
        {510, "Not Extended"},
        {511, "Network Authentication Required"},
    };
    auto it = kPhrases.find(status);
    if (it == kPhrases.end()) return std::nullopt;
    return it->second;
}

}  // namespace keygen
