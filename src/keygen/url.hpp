#pragma once
// Request addresses of the licensing service: path segments, form-encoded queries and the URL
// rule ("accounts/<account>" under the public address and for a multiplayer service). Thread:
// any; pure functions.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "keygen/client.hpp"
#include "keygen/client_error.hpp"
#include "keygen/config.hpp"

namespace keygen {

/// One path segment, percent-encoded with upper-case digits: only RFC 3986 unreserved
/// characters, sub-delimiters, ":" and "@" stay. "." and ".." are encoded whole (%2E, %2E%2E)
/// so that no value can act as a dot segment.
std::string encode_path_segment(std::string_view segment);

/// application/x-www-form-urlencoded bytes of one name or value (WHATWG): letters, digits and
/// "*-._" stay, a space becomes "+", every other byte becomes %XX.
std::string form_urlencode(std::string_view text);

/// "name=value" pairs joined by "&", in the given order; empty for no pairs.
std::string form_encode_query(const QueryPairs& pairs);

/// A JSON object's members as query pairs in member order: strings as they are, integers in
/// decimal, other numbers as the JSON writer writes them, booleans as "true"/"false". Null and an
/// empty array give no pairs. UrlEncode for a member that is null, an array or an object
/// ("unsupported value"), a non-empty array ("unsupported pair") and a string, number or boolean
/// ("top-level serializer supports only maps and structs").
tl::expected<QueryPairs, ClientError> to_query_pairs(const nlohmann::json& parameters);

/// Whether requests name the account in their path ("accounts/<account>/..."): when api_url is
/// byte for byte the public address, or the service said it is multiplayer. Any other service
/// (a singleplayer one, a custom domain of the public one) knows the account from its address.
bool account_in_path(const ClientConfig& config);

/// The request URL: api_url, then api_prefix, then "accounts" and the account when
/// account_in_path(), then each segment encoded as one path segment. With a query (sent as
/// given: the lists' own records write their paging) it replaces the base URL's query, also when
/// empty (the URL then ends in "?"). The fragment is dropped. UrlParse when api_url does not parse,
/// InvalidUrl when it cannot take path segments.
tl::expected<std::string, ClientError> build_url(const ClientConfig& config,
                                                 const std::vector<std::string>& segments,
                                                 const std::optional<QueryPairs>& query);

}  // namespace keygen
