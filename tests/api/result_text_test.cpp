// Result records written straight to text must read byte for byte as the JSON library writes
// them: the page and the tests compare answers as text.

#include "api/result_text.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "api/records/license.hpp"
#include "api/records/policy.hpp"
#include "api/records/webhook_event.hpp"
#include "support/library_tree.hpp"

namespace {

using api::records::LicenseResponse;
using api::records::PolicyResponse;
using api::records::WebhookEventResponse;
using nlohmann::json;

// Goes through a JSON tree and its dump(), which throws json::type_error for text that is not
// UTF-8; the refusal test below relies on that.
template <class T>
std::string library_text(const T& result) {
    return test_support::library_tree(result).dump();
}

// Compares whole strings, so member order, spacing, escapes and number format must all agree. Two
// texts that merely parse to equal JSON would fail here.
template <class T>
void expect_written_as_the_library_writes(const T& result) {
    EXPECT_EQ(api::write_result_text(result), library_text(result));
}

// Texts the library escapes, or keeps as they are where a hand-written escaper might not.
const std::vector<std::string> kTexts = {
    "",
    "plain text",
    "quote \" and backslash \\ and slash /",
    "control \x01 \b \f \n \r \t \x1f and delete \x7f",
    std::string("a zero \0 byte", 13),
    "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
};

// Each sample text serves as a plain member, a list element and a key inside the metadata, because
// keys need escaping as much as values do. The license is then written alone, in a list and in an
// optional.
TEST(ResultText, RecordsListsAndOptionalsReadAsTheLibraryWritesThem) {
    for (const std::string& text : kTexts) {
        SCOPED_TRACE(text);
        LicenseResponse license;
        license.id = text;
        license.key = text;
        license.expiry = "2030-01-01T00:00:00+00:00";
        // The lowest 32-bit value, -2147483648, has no positive counterpart in its own type, so a
        // writer that negates before printing digits would overflow.
        license.uses = std::numeric_limits<std::int32_t>::min();
        license.max_machines = std::numeric_limits<std::int32_t>::max();
        license.is_protected = false;
        license.suspended = true;
        license.permissions = std::vector<std::string>{text, "license.read"};
        license.metadata = json{{"z", {1.5, -0.0, 1e300, nullptr}}, {text, {{"b", true}}}};
        expect_written_as_the_library_writes(license);
        // The second record is default-constructed, which shows how unset members are written and
        // that a comma separates the records.
        expect_written_as_the_library_writes(std::vector<LicenseResponse>{license, {}});
        expect_written_as_the_library_writes(std::optional<LicenseResponse>(license));

        PolicyResponse policy;
        policy.name = text;
        policy.duration = std::numeric_limits<std::int64_t>::min();
        policy.heartbeat_duration = std::numeric_limits<std::int64_t>::max();
        policy.strict = true;
        expect_written_as_the_library_writes(policy);

        WebhookEventResponse event;
        event.event = text;
        event.payload = text;  // a payload that is a JSON text stays a string
        event.last_response_body = text;
        expect_written_as_the_library_writes(std::vector<WebhookEventResponse>{event});
    }
    expect_written_as_the_library_writes(std::vector<LicenseResponse>{});
    expect_written_as_the_library_writes(std::optional<LicenseResponse>());
}

// The byte \xFF cannot occur in UTF-8, and \xE2\x82 is the start of a three-byte character cut off
// by the end of the string. Both writers must throw the same exception type.
TEST(ResultText, TextThatIsNotUtf8IsRefusedAsTheLibraryRefusesIt) {
    for (const std::string& text : {std::string("bad \xFF"), std::string("cut \xE2\x82")}) {
        LicenseResponse license;
        license.name = text;
        EXPECT_THROW(api::write_result_text(license), json::type_error);
        EXPECT_THROW(library_text(license), json::type_error);
    }
}

}  // namespace
