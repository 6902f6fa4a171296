#include "services/account_config.hpp"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "http/curl_handles.hpp"
#include "keygen/config.hpp"
#include "text/unicode.hpp"

namespace services {
namespace {

nlohmann::json account_json(const AccountConfig& account, std::string_view token) {
    return nlohmann::json{
        {"id", account.id},
        {"name", account.name},
        {"account_id", account.account_id},
        {"token", token},
        {"domain", account.domain},
        {"token_kind", account.token_kind ? nlohmann::json(*account.token_kind) : nlohmann::json()},
        {"permissions", account.permissions},
        {"is_active", account.is_active},
    };
}

/// Code points of UTF-8 text: every byte that does not continue a sequence.
std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

/// C0 controls and DEL: each breaks a header value, a path segment or an address, and in a name a
/// line break would forge log lines.
bool has_control_character(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

/// Whether the domain stands for an address with a host, read as the client reads it. A scheme
/// other than http(s) would only become part of a host name.
bool is_service_address(const std::string& domain) {
    if (!domain.starts_with("http://") && !domain.starts_with("https://") &&
        domain.find("://") != std::string::npos)
        return false;
    const std::string address = api_url_of(domain);
    http::CurlUrl url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK)
        return false;
    char* host = nullptr;
    if (curl_url_get(url.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) return false;
    http::CurlText owned(host);
    return host != nullptr && *host != '\0';
}

std::string trimmed(std::string_view text) {
    return std::string(text::trim_unicode_space(text));
}

}  // namespace

std::string api_url_of(const std::string& domain) {
    if (domain.empty()) return keygen::public_api_url();
    if (domain.starts_with("http://") || domain.starts_with("https://")) return domain;
    return "https://" + domain;
}

tl::expected<AddAccountRequest, std::string> checked_account_request(
    const AddAccountRequest& request) {
    AddAccountRequest out{.name = trimmed(request.name),
                          .account_id = trimmed(request.account_id),
                          .token = keygen::Token(trimmed(request.token.reveal())),
                          .domain = trimmed(request.domain)};
    if (auto oversized = oversized_field(out)) return tl::unexpected(std::move(*oversized));
    const std::pair<const char*, std::string_view> texts[] = {{"name", out.name},
                                                              {"account_id", out.account_id},
                                                              {"token", out.token.reveal()},
                                                              {"domain", out.domain}};
    for (const auto& [field, value] : texts) {
        if (has_control_character(value))
            return tl::unexpected(std::string(field) + " must not contain control characters");
    }
    if (!is_service_address(out.domain))
        return tl::unexpected(
            std::string("domain must be an http:// or https:// address with a host"));
    return out;
}

std::optional<std::string> oversized_field(const AddAccountRequest& request) {
    struct Limit {
        const char* field;
        std::size_t length;
        std::size_t most;
        const char* unit;
    };
    const Limit limits[] = {
        {"name", characters(request.name), kMaxNameCharacters, "characters"},
        {"account_id", request.account_id.size(), kMaxAccountIdBytes, "bytes"},
        {"token", request.token.reveal().size(), kMaxTokenBytes, "bytes"},
        {"domain", request.domain.size(), kMaxDomainBytes, "bytes"},
    };
    for (const auto& limit : limits) {
        if (limit.length > limit.most) {
            return std::string(limit.field) + " is too long: at most " +
                   std::to_string(limit.most) + " " + limit.unit;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& j, const AccountConfig& account) {
    j = account_json(account, "");
}

nlohmann::json stored_json(const AccountConfig& account) {
    return account_json(account, account.token.reveal());
}

tl::expected<std::string, std::string> new_account_id() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), bytes.size()) != 1) {
        return tl::unexpected(std::string("the secure random source failed"));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    std::string text;
    text.reserve(36);
    char hex[3];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        text += hex;
    }
    return text;
}

}  // namespace services
