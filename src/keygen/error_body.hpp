#pragma once
// The members of the service's error documents that the client reads:
// {"errors": [{"code": "<string>", "detail": "<string>", ...}, ...]}.
// Thread: any; pure functions over a document the caller holds.

#include <optional>
#include <string_view>

#include "json/json_document.hpp"

namespace keygen {

struct FirstError {
    std::string_view code;
    std::string_view detail;
};

/// The first element of "errors" when it is an object with the string members code and detail.
std::optional<FirstError> first_error(const jsonio::JsonValue& body);

/// The first error's "detail" when it is a string, whatever else the error holds.
std::optional<std::string_view> first_error_detail(const jsonio::JsonValue& body);

}  // namespace keygen
