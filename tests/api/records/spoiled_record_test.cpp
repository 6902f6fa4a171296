// One spoiled resource among good ones, for the readers of every resource: a required member or
// a part of the structure that breaks its rule leaves the resource out of a list (a single answer
// fails, naming the resource and the field); an optional member that is odd reads as unset and
// the resource shows the rest. Either way the other resources read, and one Warn record names
// the resource, the field and what was wrong.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "api/records/license.hpp"
#include "api/records/license_samples.hpp"
#include "api/records/machine.hpp"
#include "api/records/machine_samples.hpp"
#include "api/records/policy.hpp"
#include "api/records/product.hpp"
#include "api/records/user.hpp"
#include "api/records/webhook_endpoint.hpp"
#include "api/result_text.hpp"
#include "support/log_capture.hpp"

namespace {

using nlohmann::json;

// Puts one wrong JSON value into an otherwise readable resource and follows it through the list
// reader, the single reader and the log. Each row of `kCases` points to a `Resource`, whose
// function pointers hide the record types, so one test body serves them all. `spoiled_list` builds
// the document text, the readers' results are turned back into JSON, and the test compares them
// with what the same resource shows unspoiled. The list is read twice and the single answer once,
// and all three reads together must leave exactly one log record.
constexpr const char* kStamps =
    R"("created": "2024-05-01T10:00:00Z", "updated": "2024-05-02T10:00:00Z")";

// Takes the resource by value, so setting the id changes a copy. An id already there is
// overwritten, a missing one is added.
json with_id(json resource, const std::string& id) {
    resource["id"] = id;
    return resource;
}

json license(const std::string& id) {
    return with_id(test_support::full_license_resource(), id);
}

// The machine sample takes its id as an argument, so it needs no `with_id`.
json machine(const std::string& id) {
    return test_support::full_machine_resource(id);
}

// `kStamps` is two bare members without braces or an outer comma, so the text before it must end
// in a comma and the text after it must close `attributes`. Here the relationships follow that
// brace.
json policy(const std::string& id) {
    return with_id(json::parse(std::string(R"({"type": "policies", "attributes": {
        "name": "Standard", "duration": 86400, "strict": false, "floating": true,
        "requireHeartbeat": false, "expirationStrategy": "RESTRICT_ACCESS",
        "authenticationStrategy": "TOKEN", "machineLeasingStrategy": "PER_LICENSE",
        "processLeasingStrategy": "PER_MACHINE", "overageStrategy": "ALLOW_1_25X_OVERAGE",
        "transferStrategy": "KEEP_EXPIRY", "encrypted": false, "protected": false,
        "requireCheckIn": false, "usePool": false, "maxMachines": 5, )") +
                               kStamps + R"(},
      "relationships": {"product": {"data": {"type": "products", "id": "p-1"}}}})"),
                   id);
}

// The platforms are good texts here; a row later puts a number next to `linux`, and then the whole
// member reads as unset, not just the one entry.
json product(const std::string& id) {
    return with_id(json::parse(std::string(R"({"type": "products", "attributes": {
        "name": "Studio", "code": "st", "distributionStrategy": "LICENSED",
        "platforms": ["linux", "windows"], "metadata": {"tier": 1}, )") +
                               kStamps + "}}"),
                   id);
}

json user(const std::string& id) {
    return with_id(json::parse(std::string(R"({"type": "users", "attributes": {
        "email": "ada@studio.example", "firstName": "Ada", "lastName": "Lovelace",
        "fullName": "Ada Lovelace", "status": "ACTIVE", "role": "user", )") +
                               kStamps + "}}"),
                   id);
}

// The environment relationship is present so that the unspoiled record has a value for
// `environment_id` to lose.
json endpoint(const std::string& id) {
    return with_id(json::parse(std::string(R"({"type": "webhook-endpoints", "attributes": {
        "url": "https://hooks.example.com/a", "subscriptions": ["license.created"],
        "signatureAlgorithm": "ED25519", )") +
                               kStamps + R"(},
      "relationships": {"environment": {"data": {"type": "environments", "id": "env-1"}}}})"),
                   id);
}

/// What a reader gives: the records as the page receives them, how many were left out, or the
/// error text of a single answer.
struct Listed {
    // JSON and not typed records, so that results of every resource kind fit the same struct and
    // compare with `==`.
    std::vector<json> records;
    std::size_t unread = 0;
};

// The documents object is a template argument, which leaves a plain function whose address fits
// the pointer in `Resource`. Such an argument must have static storage duration.
template <const auto& Documents>
Listed list(const jsonio::JsonValue& document) {
    auto listed = Documents.list(document);
    // A list that fails as a whole comes back as one JSON string with the error text and a count
    // of zero.
    if (!listed) return {{keygen::display_text(listed.error())}, 0};
    Listed out{{}, listed->unread};
    // Writing and parsing again compares the result text, with its own member names such as
    // `max_machines`, and not the fields of the C++ type.
    for (const auto& record : listed->records)
        out.records.push_back(json::parse(api::write_result_text(record)));
    return out;
}

template <const auto& Documents>
json one(const jsonio::JsonValue& document) {
    // Failure gives a JSON string and success an object, so the caller can compare either with one
    // `EXPECT_EQ`.
    auto record = Documents.one(document);
    if (!record) return keygen::display_text(record.error());
    return json::parse(api::write_result_text(*record));
}

// One resource kind with its types erased: how to make a good resource with a given id, and how to
// read it in a list or alone.
struct Resource {
    const char* module;  // the handler module whose log target the reader writes under
    json (*make)(const std::string& id);
    Listed (*list)(const jsonio::JsonValue& document);
    json (*one)(const jsonio::JsonValue& document);
};

const Resource kLicense{"license", license, list<api::records::kLicenseDocuments>,
                        one<api::records::kLicenseDocuments>};
const Resource kMachine{"machine", machine, list<api::records::kMachineDocuments>,
                        one<api::records::kMachineDocuments>};
const Resource kPolicy{"policy", policy, list<api::records::kPolicyDocuments>,
                       one<api::records::kPolicyDocuments>};
const Resource kProduct{"product", product, list<api::records::kProductDocuments>,
                        one<api::records::kProductDocuments>};
const Resource kUser{"user", user, list<api::records::kUserDocuments>,
                     one<api::records::kUserDocuments>};
// The module name has an underscore because it ends the log target,
// `quorlan_lib::api::handlers::webhook_endpoint`; the fault texts call the resource `webhook
// endpoint`.
const Resource kEndpoint{"webhook_endpoint", endpoint,
                         list<api::records::kWebhookEndpointDocuments>,
                         one<api::records::kWebhookEndpointDocuments>};

// Stands where the spoiled value goes, replaced by its text: the JSON library cannot hold all.
constexpr const char* kSpoilt = "SPOILT-VALUE";

struct SpoiledCase {
    std::string name;
    const Resource* resource;
    // An empty pointer takes precedence over an empty `sent`, so a row that replaces the whole
    // resource must give a text to put there.
    std::string at;    // JSON pointer into the resource; empty: the resource itself
    // Raw JSON, so a string keeps its quotes: `"7"` in quotes is a text where a number belongs,
    // while a bare 7 is a number.
    std::string sent;  // the JSON text put there; empty: the member removed
    /// The member that reads as unset; empty: the resource is left out.
    std::string unset;
    /// What is wrong, as the log and a single answer name it.
    std::string fault;
    /// The single answer's text where it names the resource otherwise (no id read).
    std::string single_fault{};
};

void PrintTo(const SpoiledCase& c, std::ostream* os) {
    *os << c.name;
}

/// The document text of a list whose middle resource, bad-2, is spoiled as the case says.
std::string spoiled_list(const SpoiledCase& c, bool whole_list) {
    // Starts from a good resource, so the spoiled spot is the only thing that can be at fault.
    json bad = c.resource->make("bad-2");
    if (c.at.empty()) {
        bad = kSpoilt;
    } else if (c.sent.empty()) {
        // Erasing needs the parent and the last key apart: `/attributes/fingerprint` becomes
        // `/attributes` and `fingerprint`. For `/attributes` the parent is the resource itself.
        const json::json_pointer at(c.at);
        bad.at(at.parent_pointer()).erase(at.back());
    } else {
        bad[json::json_pointer(c.at)] = kSpoilt;
    }
    // The spoiled resource stands in the middle, which makes it index 1 in faults that cannot name
    // an id, and shows that reading goes on after it.
    json data = whole_list
                    ? json::array({c.resource->make("good-1"), bad, c.resource->make("good-3")})
                    : bad;
    // The swap happens in the dumped text because a value such as 1e400 does not fit a double and
    // could not be put into the tree. The quotes are part of the placeholder, so
    // `"email":"SPOILT-VALUE"` turns into `"email":1e400`, a number and not a string. A row that
    // removes a member has no placeholder, and its text stays as dumped.
    std::string text = json{{"data", data}}.dump();
    const std::string placeholder = '"' + std::string(kSpoilt) + '"';
    if (auto at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), c.sent);
    return text;
}

// The first group leaves `unset` empty, the second names the member by its result name. Numbers
// are neither rounded nor cut: 2.5 is refused for an i32, and 3000000000 is reported as beyond it,
// the largest being 2147483647. An explicit null in the license metadata is reported too, not
// taken for an absent member. Where the id itself cannot be read, the list names the resource by
// its zero-based index, and `single_fault` holds the text without an index.
const std::vector<SpoiledCase> kCases = {
    // Left out: a required member, or the structure, is broken.
    {"LicenseWithoutAttributes", &kLicense, "/attributes", "", "",
     "field `attributes` of license bad-2: missing"},
    {"LicenseAttributesAnArray", &kLicense, "/attributes", "[]", "",
     "field `attributes` of license bad-2: invalid type: sequence, expected struct "
     "LicenseAttributes"},
    {"LicenseRelationshipsNull", &kLicense, "/relationships", "null", "",
     "field `relationships` of license bad-2: invalid type: null, expected struct "
     "LicenseRelationships"},
    {"LicenseIdANumber", &kLicense, "/id", "7", "",
     "field `id` of the license at index 1: invalid type: integer, expected a string",
     "field `id` of the license: invalid type: integer, expected a string"},
    {"LicenseAString", &kLicense, "", R"("lic-2")", "",
     "the license at index 1: invalid type: string, expected struct LicenseData",
     "invalid type: string, expected struct LicenseData"},
    {"ProductWithoutType", &kProduct, "/type", "", "", "field `type` of product bad-2: missing"},
    {"MachineWithoutFingerprint", &kMachine, "/attributes/fingerprint", "", "",
     "field `attributes.fingerprint` of machine bad-2: missing"},
    {"MachineCreatedNotADate", &kMachine, "/attributes/created", R"("not-a-date")", "",
     "field `attributes.created` of machine bad-2: invalid value: string, expected an RFC 3339 "
     "date-time"},
    {"PolicyNameAnObject", &kPolicy, "/attributes/name", R"({"en": "Standard"})", "",
     "field `attributes.name` of policy bad-2: invalid type: map, expected a string"},
    {"PolicyStrictAString", &kPolicy, "/attributes/strict", R"("yes")", "",
     "field `attributes.strict` of policy bad-2: invalid type: string, expected a boolean"},
    {"UserEmailAHugeNumber", &kUser, "/attributes/email", "1e400", "",
     "field `attributes.email` of user bad-2: invalid type: number too large for a double, "
     "expected a string"},
    {"EndpointSubscriptionsNull", &kEndpoint, "/attributes/subscriptions", "null", "",
     "field `attributes.subscriptions` of webhook endpoint bad-2: invalid type: null, expected a "
     "sequence"},
    // Shows what could be read: an optional member is odd.
    {"LicenseNameAnObject", &kLicense, "/attributes/name", R"({"first": "Studio"})", "name",
     "field `attributes.name` of license bad-2: invalid type: map, expected a string"},
    {"LicenseMetadataAnArray", &kLicense, "/attributes/metadata", "[1, 2]", "metadata",
     "field `attributes.metadata` of license bad-2: invalid type: sequence, expected a map"},
    {"LicenseMetadataNull", &kLicense, "/attributes/metadata", "null", "metadata",
     "field `attributes.metadata` of license bad-2: invalid type: null, expected a map"},
    {"LicenseExpiryNotADate", &kLicense, "/attributes/expiry", R"("not-a-date")", "expiry",
     "field `attributes.expiry` of license bad-2: invalid value: string, expected an RFC 3339 "
     "date-time"},
    {"LicensePolicyDataAnArray", &kLicense, "/relationships/policy/data", R"([{"id": "pol-1"}])",
     "policy",
     "field `relationships.policy.data` of license bad-2: invalid type: sequence, expected "
     "struct RelationshipId"},
    {"LicenseOwnerWithoutId", &kLicense, "/relationships/owner/data", R"({"type": "users"})",
     "owner_id", "field `relationships.owner.data.id` of license bad-2: missing"},
    {"LicenseLimitAsAString", &kLicense, "/attributes/maxMachines", R"("7")", "max_machines",
     "field `attributes.maxMachines` of license bad-2: invalid type: string, expected i32"},
    {"LicenseSuspendedAString", &kLicense, "/attributes/suspended", R"("no")", "suspended",
     "field `attributes.suspended` of license bad-2: invalid type: string, expected a boolean"},
    {"PolicyDurationAsAString", &kPolicy, "/attributes/duration", R"("86400")", "duration",
     "field `attributes.duration` of policy bad-2: invalid type: string, expected i64"},
    {"PolicyDurationPastADouble", &kPolicy, "/attributes/duration", "1e400", "duration",
     "field `attributes.duration` of policy bad-2: invalid value: number 1e400, beyond i64"},
    {"PolicyLimitWithAFraction", &kPolicy, "/attributes/maxMachines", "2.5", "max_machines",
     "field `attributes.maxMachines` of policy bad-2: invalid type: floating point, expected "
     "i32"},
    {"MachineCoresBeyond32Bits", &kMachine, "/attributes/cores", "3000000000", "cores",
     "field `attributes.cores` of machine bad-2: invalid value: integer 3000000000, beyond i32"},
    {"ProductPlatformANumber", &kProduct, "/attributes/platforms", R"(["linux", 3])", "platforms",
     "field `attributes.platforms` of product bad-2: invalid type: integer, expected a string"},
    {"UserFirstNameAFlag", &kUser, "/attributes/firstName", "true", "first_name",
     "field `attributes.firstName` of user bad-2: invalid type: boolean, expected a string"},
    {"EndpointEnvironmentAString", &kEndpoint, "/relationships/environment", R"("env-1")",
     "environment_id",
     "field `relationships.environment` of webhook endpoint bad-2: invalid type: string, "
     "expected struct RelationshipData"},
};

class SpoiledRecord : public testing::TestWithParam<SpoiledCase> {};

// An empty `unset` decides both the expected list and the expected single answer: the resource is
// gone and the single read fails, or it stays with one member null.
TEST_P(SpoiledRecord, LeavesTheOthersReadAndIsToldOnce) {
    const SpoiledCase& c = GetParam();
    const bool left_out = c.unset.empty();
    const std::string single_fault = c.single_fault.empty() ? c.fault : c.single_fault;
    // Opened before the first read, so a warning about the unspoiled resource would also reach the
    // final comparison and fail it.
    test_support::LogCapture log{logging::Level::Warn};
    auto read = [](const std::string& text) { return *jsonio::JsonDocument::parse(text); };
    // Uses the id of the spoiled resource, so that the two records can differ only in the spoiled
    // member.
    const auto good = read(json{{"data", c.resource->make("bad-2")}}.dump());
    // What the spoiled resource shows when it stays: all that reads unspoiled but the member.
    json shown = c.resource->one(good.root());
    // Unset members are written as null, not left out. A row must therefore give the result name,
    // `max_machines` and not `maxMachines`; the other would add a member that no record has.
    if (!left_out) shown[c.unset] = nullptr;

    const auto list_document = read(spoiled_list(c, true));
    // The second pass must give the same records and count as the first, even though the fault has
    // been logged by then.
    for (int load = 0; load < 2; ++load) {
        Listed listed = c.resource->list(list_document.root());
        std::vector<std::string> ids;
        for (const auto& record : listed.records) ids.push_back(record.value("id", "?"));
        if (left_out) {
            EXPECT_EQ(ids, (std::vector<std::string>{"good-1", "good-3"}));
            EXPECT_EQ(listed.unread, 1u);
        } else {
            // Fatal, unlike the check in the other branch, because `records[1]` is indexed below.
            // The resource also has to keep its place between its neighbours.
            ASSERT_EQ(ids, (std::vector<std::string>{"good-1", "bad-2", "good-3"}));
            EXPECT_EQ(listed.unread, 0u);
            EXPECT_EQ(listed.records[1], shown);
        }
    }
    // The temporary document lives until the end of this full expression, so it outlasts the read.
    json single = c.resource->one(read(spoiled_list(c, false)).root());
    if (left_out) {
        // A single answer has no other resource to show, so the fault becomes the error itself,
        // behind the prefix `JSON error: `.
        EXPECT_EQ(single, "JSON error: " + single_fault);
    } else {
        EXPECT_EQ(single, shown);
    }
    // Once, however often the resource is read.
    const std::string target = std::string("quorlan_lib::api::handlers::") + c.resource->module;
    // The expected record holds the list's wording of the fault. For `LicenseIdANumber` that is
    // the text with index 1, so the differently worded failure of the single answer must not add a
    // second record.
    const std::string told = left_out ? "Left out of the list: " : "Read as unset: ";
    EXPECT_EQ(log.piped_records(),
              (std::vector<std::string>{"warning|" + target + "|" + told + c.fault}));
}

// Row names become test names, so each must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, SpoiledRecord, testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
