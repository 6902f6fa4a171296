#include "services/account_config.hpp"

#include <openssl/rand.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "http/curl_handles.hpp"
#include "keygen/config.hpp"
#include "text/unicode.hpp"

namespace services {
namespace {

nlohmann::json account_json(const AccountConfig& account, std::string_view token,
                            std::string_view domain) {
    return nlohmann::json{
        {"id", account.id},
        {"name", account.name},
        {"account_id", account.account_id},
        {"token", token},
        {"domain", domain},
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

/// The first field over its limit, as "name is too long (at most 200 characters)" (bytes for
/// the other fields), or none.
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
            return std::string(limit.field) + " is too long (at most " +
                   std::to_string(limit.most) + " " + limit.unit + ")";
        }
    }
    return std::nullopt;
}

/// A character that cannot be seen where it stands: a control or format character (a zero-width
/// space, a byte-order mark, a direction override), a line or paragraph separator, a space other
/// than U+0020, or one that Unicode tells renderers to ignore. Pasted into an id, a token or an
/// address, it fails only later, where the text looks plain.
bool is_invisible(UChar32 c) {
    switch (u_charType(c)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
            return true;
        case U_SPACE_SEPARATOR:
            return c != 0x20;
        default:
            return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) != 0;
    }
}

/// C0 and C1 controls: in a name a line break would forge log lines.
bool is_control(UChar32 c) {
    return u_charType(c) == U_CONTROL_CHAR;
}

/// Why the field's text is refused by `refused` (the first such character, as "U+200B"), or none.
std::optional<std::string> character_fault(std::string_view field, std::string_view text,
                                           bool (*refused)(UChar32), std::string_view what) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return std::string(field) + " is not UTF-8 text";
        if (refused(c)) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            return std::string(field) + " holds " + std::string(what) + " (" + code + ")";
        }
    }
    return std::nullopt;
}

/// The address curl reads, as the client reads it; null when curl cannot read it.
http::CurlUrl parsed_address(const std::string& address) {
    http::CurlUrl url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK)
        return nullptr;
    return url;
}

/// Whether curl finds the part in the address ("http://@host" has an empty user).
bool has_part(CURLU* url, CURLUPart part, bool non_empty = false) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, 0) != CURLUE_OK || value == nullptr) return false;
    http::CurlText owned(value);
    return !non_empty || *value != '\0';
}

bool has_credentials(CURLU* url) {
    return has_part(url, CURLUPART_USER) || has_part(url, CURLUPART_PASSWORD);
}

/// Why the domain cannot be the service's address, or none. Empty stands for the public service.
/// Only http and https reach a service, and the API token is the only credential an account
/// sends: a user or password in the address would go out beside it and be shown wherever the
/// address is.
std::optional<std::string> address_fault(const std::string& domain) {
    if (domain.empty()) return std::nullopt;
    http::CurlUrl url;
    if (domain.starts_with("http://") || domain.starts_with("https://"))
        url = parsed_address(domain);
    if (!url || !has_part(url.get(), CURLUPART_HOST, true))
        return std::string("domain is not an http:// or https:// address with a host");
    if (has_credentials(url.get())) {
        return std::string(
            "domain holds a user name or password; the API token is the account's only "
            "credential");
    }
    return std::nullopt;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// Without surrounding Unicode white space, and without the byte-order marks that pasted text
/// may begin with.
std::string trimmed(std::string_view text) {
    for (;;) {
        text = text::trim_unicode_space(text);
        if (!text.starts_with(kByteOrderMark)) return std::string(text);
        text.remove_prefix(kByteOrderMark.size());
    }
}

}  // namespace

std::string api_url_of(const std::string& domain) {
    if (domain.empty()) return keygen::public_api_url();
    if (domain.starts_with("http://") || domain.starts_with("https://")) return domain;
    return "https://" + domain;
}

std::string shown_address(const std::string& address) {
    if (address.empty()) return address;
    auto url = parsed_address(address);
    if (!url) return address.find('@') == std::string::npos ? address : "(an unreadable address)";
    if (!has_credentials(url.get())) return address;
    char* shown = nullptr;
    if (curl_url_set(url.get(), CURLUPART_USER, "***", 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PASSWORD, nullptr, 0) != CURLUE_OK ||
        curl_url_get(url.get(), CURLUPART_URL, &shown, 0) != CURLUE_OK || shown == nullptr)
        return "(an unreadable address)";
    http::CurlText owned(shown);
    return shown;
}

tl::expected<AddAccountRequest, std::string> checked_account_request(
    const AddAccountRequest& request) {
    AddAccountRequest out{.name = trimmed(request.name),
                          .account_id = trimmed(request.account_id),
                          .token = keygen::Token(trimmed(request.token.reveal())),
                          .domain = trimmed(request.domain)};
    auto fault = oversized_field(out);
    if (!fault) fault = character_fault("name", out.name, &is_control, "a control character");
    const std::pair<const char*, std::string_view> unseen[] = {
        {"account_id", out.account_id}, {"token", out.token.reveal()}, {"domain", out.domain}};
    for (const auto& [field, value] : unseen) {
        if (!fault) fault = character_fault(field, value, &is_invisible, "an invisible character");
    }
    if (!fault) fault = address_fault(out.domain);
    if (fault) return tl::unexpected("Cannot add the account: " + *fault);
    return out;
}

void to_json(nlohmann::json& j, const AccountConfig& account) {
    j = account_json(account, "", shown_address(account.domain));
}

nlohmann::json stored_json(const AccountConfig& account) {
    return account_json(account, account.token.reveal(), account.domain);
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
