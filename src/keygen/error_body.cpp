/*
 * Picks texts out of the first entry of an error document; a missing or wrongly typed member
 * yields nothing instead of an error. The results are views, so the document has to outlive them.
 */
#include "keygen/error_body.hpp"

#include <vector>

namespace keygen {
namespace {

std::optional<jsonio::JsonValue> first_of_errors(const jsonio::JsonValue& body) {
    auto errors = body.member("errors");
    if (!errors || !errors->is_array()) return std::nullopt;
    std::vector<jsonio::JsonValue> elements = errors->elements();
    // Only the front element counts: for [null, {"detail": "x"}] the result is nothing.
    if (elements.empty() || !elements.front().is_object()) return std::nullopt;
    return elements.front();
}

std::optional<std::string_view> string_member(const jsonio::JsonValue& object,
                                              std::string_view name) {
    auto value = object.member(name);
    if (!value || !value->is_string()) return std::nullopt;
    return value->string();
}

}  // namespace

std::optional<FirstError> first_error(const jsonio::JsonValue& body) {
    auto first = first_of_errors(body);
    if (!first) return std::nullopt;
    auto code = string_member(*first, "code");
    auto detail = string_member(*first, "detail");
    // {"detail": "x"} without a code gives nothing here but "x" from first_error_detail.
    if (!code || !detail) return std::nullopt;
    return FirstError{*code, *detail};
}

std::optional<std::string_view> first_error_detail(const jsonio::JsonValue& body) {
    auto first = first_of_errors(body);
    if (!first) return std::nullopt;
    return string_member(*first, "detail");
}

}  // namespace keygen
