#include "keygen/client_error.hpp"

#include "json/json_document.hpp"
#include "keygen/error_body.hpp"
#include "keygen/fault_table.hpp"

namespace keygen {
namespace {

// A body taken from a non-JSON answer may hold bytes that are not UTF-8; the text must not fail.
std::string compact(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

/// The text cut to its first kShownBodyBytes (at a character's start), "..." marking the cut.
std::string shortened(std::string text) {
    if (text.size() <= kShownBodyBytes) return text;
    std::size_t end = kShownBodyBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text + "...";
}

/// The first error's detail in the body, else the detail and the compact body, shortened: a
/// whole error page tells the operator nothing more.
std::string answer_detail(const ClientError& error) {
    const std::string body = compact(error.body);
    if (auto document = jsonio::JsonDocument::parse(body)) {
        if (auto detail = first_error_detail(document->root())) return std::string(*detail);
    }
    return error.detail + " (body: " + shortened(body) + ")";
}

std::string_view member(const ClientError& error, std::string_view name) {
    if (name == "code") return error.code;
    if (name == "detail") return error.detail;
    return error.text;
}

/// The form with each "{name}" replaced in one pass, so that a member's own braces stay.
std::string fill(std::string_view form, const ClientError& error) {
    std::string out;
    while (!form.empty()) {
        const std::size_t open = form.find('{');
        const std::size_t close = form.find('}', open);
        if (open == std::string_view::npos || close == std::string_view::npos) break;
        out.append(form.substr(0, open));
        const std::string_view name = form.substr(open + 1, close - open - 1);
        if (name == "answer_detail") {
            out += answer_detail(error);
        } else {
            out.append(member(error, name));
        }
        form.remove_prefix(close + 1);
    }
    out.append(form);
    return out;
}

}  // namespace

std::string display_text(const ClientError& error) {
    return fill(fault_of(error.kind).text, error);
}

std::string operator_text(const ClientError& error) {
    const FaultDescription& fault = fault_of(error.kind);
    return fill(fault.told.empty() ? fault.text : fault.told, error);
}

}  // namespace keygen
