/*
 * Builds request URLs and the query text they carry. build_url lets curl parse the configured base
 * address, takes its query aside, then appends encoded path segments and at most one query to the
 * text curl gives back. JSON parameters become pairs in to_query_pairs, and form_encode_query
 * writes them out. Paths and queries have separate encoders because their rules differ: a space is
 * %20 in a segment but "+" in a query. Failures come back as ClientError values.
 */
#include "keygen/url.hpp"

#include "http/curl_handles.hpp"

namespace keygen {
namespace {

using http::CurlText;
using http::CurlUrl;

constexpr char kHex[] = "0123456789ABCDEF";

// Splits the byte into its two hex digits: 0x2F gives "%2F". The parameter is unsigned so that the
// shift cannot yield a negative index.
void append_percent(std::string& out, unsigned char byte) {
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

// Compares ASCII ranges directly, so the result does not depend on the locale and each byte of a
// multi-byte UTF-8 character is refused, hence percent-encoded.
bool is_alnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// '/', '?', '#' and '%' are absent from the list, so a value can neither open a new segment nor
// start a query, and a literal "%41" is sent as "%2541".
bool stays_in_segment(unsigned char c) {
    if (is_alnum(c)) return true;
    switch (c) {
        case '-':
        case '.':
        case '_':
        case '~':  // unreserved
        case '!':
        case '$':
        case '&':
        case '\'':
        case '(':
        case ')':  // sub-delimiters
        case '*':
        case '+':
        case ',':
        case ';':
        case '=':
        case ':':
        case '@':
            return true;
        default:
            return false;
    }
}

ClientError invalid_url() {
    ClientError error;
    error.kind = ClientErrorKind::InvalidUrl;
    return error;
}

ClientError url_encode_error(std::string text) {
    return ClientError::with_text(ClientErrorKind::UrlEncode, std::move(text));
}

// Text is taken with get rather than dump, which would add JSON quotes and escapes. Null, arrays
// and objects fall through to the error.
tl::expected<std::string, ClientError> query_value(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return std::string(value.get<bool>() ? "true" : "false");
    if (value.is_number()) return value.dump();
    return tl::unexpected(url_encode_error("unsupported value"));
}

}  // namespace

std::string encode_path_segment(std::string_view segment) {
    // A dot is otherwise left as it is, so these two names must be caught before the loop; "..."
    // or "a.b" pass unchanged.
    if (segment == ".") return "%2E";
    if (segment == "..") return "%2E%2E";
    std::string out;
    out.reserve(segment.size());
    for (char ch : segment) {
        auto c = static_cast<unsigned char>(ch);
        if (stays_in_segment(c))
            out += ch;
        else
            append_percent(out, c);
    }
    return out;
}

std::string form_urlencode(std::string_view text) {
    std::string out;
    // A lower bound only: an encoded byte takes three characters, and the string grows when
    // needed.
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (is_alnum(c) || c == '*' || c == '-' || c == '.' || c == '_')
            out += ch;
        else if (c == ' ')
            out += '+';
        else
            append_percent(out, c);
    }
    return out;
}

std::string form_encode_query(const QueryPairs& pairs) {
    std::string out;
    for (const auto& [name, value] : pairs) {
        // The separator depends on the output so far. Even a pair with empty name and value writes
        // "=", so the pair after it still gets its "&".
        if (!out.empty()) out += '&';
        out += form_urlencode(name);
        out += '=';
        out += form_urlencode(value);
    }
    return out;
}

tl::expected<QueryPairs, ClientError> to_query_pairs(const nlohmann::json& parameters) {
    QueryPairs pairs;
    // Null and the empty array must be accepted before the object test, which would refuse both.
    if (parameters.is_null()) return pairs;
    if (parameters.is_array()) {
        if (parameters.empty()) return pairs;
        return tl::unexpected(url_encode_error("unsupported pair"));
    }
    if (!parameters.is_object())
        return tl::unexpected(
            url_encode_error("top-level serializer supports only maps and structs"));
    for (const auto& [name, value] : parameters.items()) {
        auto text = query_value(value);
        // The first unsupported member ends the conversion; pairs already collected are discarded
        // with it.
        if (!text) return tl::unexpected(std::move(text.error()));
        pairs.emplace_back(name, std::move(*text));
    }
    return pairs;
}

// The address comparison is exact text, so a trailing slash or other letter case makes it differ,
// and then the mode alone decides.
bool account_in_path(const ClientConfig& config) {
    return config.api_url == public_api_url() || config.mode == ServiceMode::Multiplayer;
}

tl::expected<std::string, ClientError> build_url(const ClientConfig& config,
                                                 const std::vector<std::string>& segments,
                                                 const std::optional<QueryPairs>& query) {
    CurlUrl url(curl_url());
    if (!url)
        return tl::unexpected(ClientError::with_text(ClientErrorKind::UrlParse, "out of memory"));
    if (CURLUcode rc = curl_url_set(url.get(), CURLUPART_URL, config.api_url.c_str(), 0);
        rc != CURLUE_OK)
        return tl::unexpected(
            ClientError::with_text(ClientErrorKind::UrlParse, curl_url_strerror(rc)));

    char* raw_path = nullptr;
    if (curl_url_get(url.get(), CURLUPART_PATH, &raw_path, 0) != CURLUE_OK)
        return tl::unexpected(invalid_url());
    // curl allocates each string it returns and leaves freeing it to the caller, so the pointer
    // goes to its owner before anything else can return.
    CurlText owned_path(raw_path);
    std::string path = raw_path;
    if (path.empty() || path.front() != '/') return tl::unexpected(invalid_url());

    // The base URL without query and fragment, as curl writes it; the segments are appended by
    // hand because curl rewrites percent-encodings in lower case.
    char* raw_query = nullptr;
    // Read before the query is cleared below; stays unset when curl reports no query.
    std::optional<std::string> base_query;
    if (curl_url_get(url.get(), CURLUPART_QUERY, &raw_query, 0) == CURLUE_OK) {
        CurlText owned_query(raw_query);
        base_query = raw_query;
    }
    // A null part removes it. Both must be gone before the URL is read back, or the segments would
    // be appended behind the query or fragment.
    if (curl_url_set(url.get(), CURLUPART_QUERY, nullptr, 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_FRAGMENT, nullptr, 0) != CURLUE_OK)
        return tl::unexpected(invalid_url());
    char* raw_url = nullptr;
    if (CURLUcode rc = curl_url_get(url.get(), CURLUPART_URL, &raw_url, 0); rc != CURLUE_OK)
        return tl::unexpected(
            ClientError::with_text(ClientErrorKind::UrlParse, curl_url_strerror(rc)));
    CurlText owned_url(raw_url);
    std::string result = raw_url;

    bool at_root = path == "/";
    auto append = [&](std::string_view segment) {
        if (!at_root) result += '/';
        at_root = false;
        result += encode_path_segment(segment);
    };
    // The prefix is encoded as one segment too: a '/' inside it would become %2F rather than split
    // it.
    append(config.api_prefix);
    if (account_in_path(config)) {
        append("accounts");
        append(config.account);
    }
    for (const auto& segment : segments) append(segment);

    // Also an empty query is written: the request then ends in "?".
    if (query)
        result += "?" + form_encode_query(*query);
    else if (base_query)
        result += "?" + *base_query;
    return result;
}

}  // namespace keygen
