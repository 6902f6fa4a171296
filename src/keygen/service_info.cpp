/*
 * Pings the service and tells from the result whether its API version is at least 1.8.
 * ping_service keeps the headers made of printable text, takes the time and version from those
 * alone, and decodes the body by its content type. supports_version_1_8 then compares the version
 * component by component as digit strings, so no number can overflow.
 */
#include "keygen/service_info.hpp"

#include <algorithm>
#include <vector>

#include "keygen/client.hpp"
#include "keygen/text.hpp"

namespace keygen {
namespace {

bool is_header_text(const std::string& value) {
    return std::all_of(value.begin(), value.end(), [](char ch) {
        auto c = static_cast<unsigned char>(ch);
        return c == '\t' || (c >= 0x20 && c <= 0x7E);
    });
}

std::optional<std::string> first_of(const std::map<std::string, std::string>& headers,
                                    std::initializer_list<const char*> names) {
    for (const char* name : names) {
        auto it = headers.find(name);
        if (it != headers.end()) return it->second;
    }
    return std::nullopt;
}

/// The leading digits of each "."-separated component, without leading zeros ("" is 0).
std::vector<std::string> numeric_components(const std::string& version) {
    std::vector<std::string> components;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = version.find('.', start);
        std::string piece = version.substr(start, end == std::string::npos ? end : end - start);
        std::size_t digits = 0;
        while (digits < piece.size() && piece[digits] >= '0' && piece[digits] <= '9') ++digits;
        std::string number = piece.substr(0, digits);
        // "08" becomes "8"; "000" has no other digit, so the search gives npos, min turns it into
        // 3 and the string ends up empty.
        number.erase(0, std::min(number.find_first_not_of('0'), number.size()));
        components.push_back(std::move(number));
        if (end == std::string::npos) return components;
        start = end + 1;
    }
}

/// Digit strings without leading zeros, compared as numbers of any size.
int compare_numbers(const std::string& a, const std::string& b) {
    // Without leading zeros the longer string is the larger number: "10" beats "8", so 1.10 ranks
    // above 1.8.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

}  // namespace

tl::expected<ServiceInfo, ClientError> ping_service(PingVersion version) {
    Request ping;
    ping.segments = {"ping"};
    ping.ask_api_version = version == PingVersion::Configured;
    auto response = send(ping);
    if (!response) return tl::unexpected(std::move(response.error()));

    ServiceInfo info;
    std::string content_type;
    for (const auto& [name, value] : response->headers) {
        // Read from the raw value, so the decoding still gets a content type that the filter below
        // drops.
        if (name == "content-type") content_type = value;
        if (is_header_text(value)) info.headers[name] = value;  // in order: the last one stays
    }
    // The names are tried in order of preference; a header the filter dropped counts as absent.
    info.timestamp = first_of(info.headers, {"date", "x-timestamp"});
    info.api_version = first_of(info.headers, {"keygen-version", "x-api-version", "api-version"});
    std::string text = decode_body_text(response->body, content_type);
    info.message = std::string(trim_unicode_space(text));
    return info;
}

bool supports_version_1_8(const ServiceInfo& info) {
    // A service that states no version is taken to support it.
    if (!info.api_version) return true;
    std::vector<std::string> version = numeric_components(*info.api_version);
    const std::vector<std::string> wanted = {"1", "8"};
    std::size_t count = std::max(version.size(), wanted.size());
    for (std::size_t i = 0; i < count; ++i) {
        // A missing component counts as 0: 1.8.0 equals 1.8, "2" passes at once, 1.7.9 fails at 7
        // against 8.
        int order = compare_numbers(i < version.size() ? version[i] : "",
                                    i < wanted.size() ? wanted[i] : "");
        if (order != 0) return order > 0;
    }
    return true;
}

}  // namespace keygen
