#pragma once
// The stored service account and the input that adds one. Two JSON forms: the stored form keeps
// the token (it goes only into the encrypted settings file); the default form, which everything
// else writes (procedure results), carries the empty text as token.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <tuple>
#include <vector>

#include "json/decode.hpp"
#include "keygen/token.hpp"

namespace jsonio {

/// A token is read from a JSON string, as a string is; the JSON layer sits below keygen and knows
/// no token.
template <>
struct ValueDecoder<keygen::Token> {
    static Decoded<keygen::Token> decode(const json& j) {
        if (!j.is_string()) return detail::fail("expected a string");
        return keygen::Token(j.get<std::string>());
    }
    static constexpr std::string_view kind = "string";
};

}  // namespace jsonio

namespace services {

struct AccountConfig {
    std::string id;
    std::string name;
    std::string account_id;
    keygen::Token token;
    std::string domain;
    std::optional<std::string> token_kind;
    std::vector<std::string> permissions;
    bool is_active = false;

    static constexpr std::string_view type_name = "AccountConfig";
    static constexpr auto fields() {
        return std::make_tuple(jsonio::field("id", &AccountConfig::id),
                               jsonio::field("name", &AccountConfig::name),
                               jsonio::field("account_id", &AccountConfig::account_id),
                               jsonio::field("token", &AccountConfig::token),
                               jsonio::field("domain", &AccountConfig::domain),
                               jsonio::field("token_kind", &AccountConfig::token_kind),
                               jsonio::field("permissions", &AccountConfig::permissions),
                               jsonio::field("is_active", &AccountConfig::is_active));
    }
};

struct AddAccountRequest {
    std::string name;
    std::string account_id;
    keygen::Token token;
    std::string domain;

    static constexpr std::string_view type_name = "AddAccountRequest";
    static constexpr auto fields() {
        return std::make_tuple(jsonio::field("name", &AddAccountRequest::name),
                               jsonio::field("account_id", &AddAccountRequest::account_id),
                               jsonio::field("token", &AddAccountRequest::token),
                               jsonio::field("domain", &AddAccountRequest::domain));
    }
};

/// The longest value each field of an added account may hold. A name is shown in lists and menus
/// (counted in characters); an account id is one path segment of every request; a token is one
/// header value, far below the 8 KiB that servers commonly allow for a header; a domain is an
/// address, as long as the addresses that browsers and servers commonly accept.
inline constexpr std::size_t kMaxNameCharacters = 200;
inline constexpr std::size_t kMaxAccountIdBytes = 255;
inline constexpr std::size_t kMaxTokenBytes = 4096;
inline constexpr std::size_t kMaxDomainBytes = 2048;

/// The base address a domain stands for: the public address when empty, one that starts with
/// "http://" or "https://" (in lower case) as it is, anything else as a host name after "https://"
/// (as settings written before domains were checked may hold).
std::string api_url_of(const std::string& domain);

/// The address as it may be shown or printed: a user name and password in it (settings written
/// before domains were checked may hold them) as "***"; one that cannot be read but may hold them
/// is not shown at all.
std::string shown_address(const std::string& address);

/// The request as it is stored: every field without surrounding Unicode white space and
/// byte-order marks. Refused with "Cannot add the account: " and a cause that names the field:
/// a field over its limit, a control character in the name, an invisible character (control,
/// format, separator, non-ASCII space) in the account id, the token or the domain, or a domain
/// that is neither empty (the public service) nor an http:// or https:// address with a host
/// and without a user name or password.
tl::expected<AddAccountRequest, std::string> checked_account_request(
    const AddAccountRequest& request);

/// The form sent over the procedure channel: every member, token as "", domain as shown.
void to_json(nlohmann::json& j, const AccountConfig& account);

/// The form kept in the settings file, token included.
nlohmann::json stored_json(const AccountConfig& account);

/// A random version-4 UUID, 36 lower-case characters with hyphens.
tl::expected<std::string, std::string> new_account_id();

}  // namespace services
