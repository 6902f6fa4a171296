#include "services/account_config.hpp"

#include <openssl/rand.h>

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

}  // namespace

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
