#include "services/account_config.hpp"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstdio>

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

}  // namespace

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
