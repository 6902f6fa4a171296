/*
 * Builds the create and update documents for licenses and the debug line for an update. Both
 * builders run check_expiry before document_of, so the field list's converter, zulu_expiry, meets
 * only an expiry that has already parsed. The debug line is assembled by hand from the debug_value
 * overloads rather than from the field list, so a new update field has to be added there as well.
 */
#include "api/records/license.hpp"

#include <sstream>

namespace api::records {
namespace {

// The status words the service documents; the host keeps each as sent.
constexpr auto kLicenseStatuses =
    same_on_both_sides({"ACTIVE", "INACTIVE", "EXPIRING", "EXPIRED", "SUSPENDED", "BANNED"});

/// Fails with 400 and the message given when the expiry is set but does not read.
Result<void> check_expiry(const std::optional<std::string>& expiry, std::string_view message) {
    // An unset expiry passes; only a set one is parsed.
    if (expiry && !parse_rfc3339(*expiry))
        return tl::unexpected(RpcError::bad_request(std::string(message)));
    return {};
}

// dump adds the quotes and escapes, so a"b prints as Some("a\"b"). It throws on text that is not
// valid UTF-8.
std::string debug_value(const std::optional<std::string>& v) {
    return v ? "Some(" + json(*v).dump() + ")" : "None";
}
std::string debug_value(const std::optional<std::int32_t>& v) {
    return v ? "Some(" + std::to_string(*v) + ")" : "None";
}
// The explicit std::string is needed because two character pointers cannot be joined with +.
std::string debug_value(const std::optional<bool>& v) {
    return v ? std::string("Some(") + (*v ? "true" : "false") + ")" : "None";
}
std::string debug_value(const std::optional<Strings>& v) {
    return v ? "Some(" + json(*v).dump() + ")" : "None";
}
std::string debug_value(const std::optional<json>& v) {
    return v ? "Some(" + v->dump() + ")" : "None";
}

}  // namespace

const Vocabulary kLicenseStatusTexts{"license status", kLicenseStatuses};

const DocumentReader<LicenseResponse> kLicenseDocuments = documents_of<LicenseResponse>();

// Gives nullopt for text that does not parse, so callers check the expiry first or supply a
// fallback.
std::optional<std::string> zulu_expiry(std::string_view text) {
    auto instant = parse_rfc3339(std::string(text));
    if (!instant) return std::nullopt;
    return format_rfc3339(*instant, OffsetForm::Zulu);
}

Result<json> license_create_document(const CreateLicenseRequestDto& in) {
    // map calls the lambda only when the check succeeds, and a failure passes through as the
    // RpcError. It runs before this function returns, so capturing in by reference holds.
    return check_expiry(in.expiry, kCreateExpiryError).map([&] { return document_of(in); });
}

Result<json> license_update_document(const UpdateLicenseRequestDto& in) {
    return check_expiry(in.expiry, kUpdateExpiryError).map([&] { return document_of(in); });
}

// Expects an expiry that parses. It is printed through zulu_expiry, without the quotes that
// debug_value puts around other strings.
std::string debug_text(const UpdateLicenseRequestDto& in) {
    std::ostringstream out;
    out << "LicenseUpdateRequest { name: " << debug_value(in.name) << ", expiry: "
        << (in.expiry ? "Some(" + zulu_expiry(*in.expiry).value_or("") + ")" : "None")
        << ", max_machines: " << debug_value(in.max_machines)
        << ", max_processes: " << debug_value(in.max_processes)
        << ", max_users: " << debug_value(in.max_users)
        << ", max_cores: " << debug_value(in.max_cores)
        << ", max_uses: " << debug_value(in.max_uses)
        << ", protected: " << debug_value(in.is_protected)
        << ", suspended: " << debug_value(in.suspended)
        << ", permissions: " << debug_value(in.permissions)
        << ", metadata: " << debug_value(in.metadata) << " }";
    return out.str();
}

}  // namespace api::records
