// The policy procedures against a loopback service: the exact requests each input gives, the
// records each answer gives (every strategy the service documents), and the errors of every step.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "api/handlers/modules.hpp"
#include "api/records/policy.hpp"
#include "logging/backend.hpp"
#include "support/log_capture.hpp"
#include "support/positional_input.hpp"
#include "support/procedure_checks.hpp"
#include "support/recording_server.hpp"

namespace {

using api::RpcProcedureKind;
using nlohmann::json;
using test_support::bad_input;
using test_support::CannedResponse;
using test_support::DeletionAnswer;
using test_support::error_answer;
using test_support::ExpectedRequest;
using test_support::FailureCase;
using test_support::listing;
using test_support::positional;
using test_support::RequestCase;
using test_support::single;

// The list and get procedures are called as Query throughout the tables below, and create, update
// and delete as Mutation.
constexpr auto Query = RpcProcedureKind::Query;
constexpr auto Mutation = RpcProcedureKind::Mutation;

// Attributes the record does not carry ("scheme" with a text of no table, memory in bytes) are
// never read; "duration" is beyond 32 bits.
const json kPolicy = json::parse(R"({
  "id": "pol-1", "type": "policies",
  "attributes": {
    "name": "Standard", "duration": 4294967301, "strict": true, "floating": false,
    "requireHeartbeat": true, "heartbeatDuration": -1, "heartbeatCullStrategy": "DEACTIVATE_DEAD",
    "heartbeatResurrectionStrategy": "NO_REVIVE", "heartbeatBasis": "FROM_CREATION",
    "machineUniquenessStrategy": "UNIQUE_PER_LICENSE", "componentUniquenessStrategy": null,
    "machineMatchingStrategy": "MATCH_ANY", "componentMatchingStrategy": "MATCH_TWO",
    "expirationStrategy": "RESTRICT_ACCESS", "expirationBasis": "FROM_CREATION",
    "renewalBasis": "FROM_EXPIRY", "authenticationStrategy": "TOKEN",
    "machineLeasingStrategy": "PER_LICENSE", "processLeasingStrategy": "PER_MACHINE",
    "overageStrategy": "ALLOW_1_25X_OVERAGE", "transferStrategy": "KEEP_EXPIRY",
    "maxMachines": 5, "maxProcesses": null, "maxCores": -2147483648, "maxUses": 2147483647,
    "encrypted": false, "protected": true, "requireCheckIn": false, "checkInInterval": "day",
    "checkInIntervalCount": 3, "usePool": false, "maxLicenses": null, "maxUsers": 10,
    "scheme": "ED448_SIGN", "metadata": {"tier": "gold", "a": [1, null]},
    "created": "2024-05-01T10:00:00.000Z", "updated": "2024-05-02T10:00:00+02:00",
    "maxMemory": 68719476736123456789},
  "relationships": {"product": {"data": {"type": "products", "id": "p-1"}},
                    "account": {"data": {"type": "accounts", "id": "acct-1"}},
                    "owner": {"data": 17}}})");

// The exact dump expected for kPolicy. nlohmann::json keeps object keys sorted and dumps without
// spaces, so the members stand in alphabetical order here and a new record member has to be
// inserted at its sorted place. Unset members appear as null instead of being left out, as
// max_licenses does. product_id has no attribute behind it: it comes from
// relationships.product.data.id.
const std::string kPolicyRecord =
    R"({"authentication_strategy":"Token","check_in_interval":"day","check_in_interval_count":3,)"
    R"("component_matching_strategy":"MatchTwo","component_uniqueness_strategy":null,)"
    R"("created":"2024-05-01T10:00:00.000Z","duration":4294967301,"encrypted":false,)"
    R"("expiration_basis":"FROM_CREATION","expiration_strategy":"RestrictAccess",)"
    R"("floating":false,"heartbeat_basis":"FROM_CREATION",)"
    R"("heartbeat_cull_strategy":"DEACTIVATE_DEAD","heartbeat_duration":-1,)"
    R"("heartbeat_resurrection_strategy":"NO_REVIVE","id":"pol-1",)"
    R"("machine_leasing_strategy":"PerLicense","machine_matching_strategy":"MatchAny",)"
    R"("machine_uniqueness_strategy":"UniquePerLicense","max_cores":-2147483648,)"
    R"("max_licenses":null,"max_machines":5,"max_processes":null,"max_users":10,)"
    R"("max_uses":2147483647,"metadata":{"a":[1,null],"tier":"gold"},"name":"Standard",)"
    R"("overage_strategy":"Allow125xOverage","process_leasing_strategy":"PerMachine",)"
    R"("product_id":"p-1","protected":true,"renewal_basis":"FROM_EXPIRY",)"
    R"("require_check_in":false,"require_heartbeat":true,"strict":true,)"
    R"("transfer_strategy":"KeepExpiry","updated":"2024-05-02T10:00:00+02:00","use_pool":false})";

// Works on a copy, so kPolicy stays as it is for the other tests. The attribute is replaced if
// present and added if not: with("maxMachines", 2.5) is kPolicy with 2.5 where 5 stood. It reaches
// only into "attributes"; tests that need another id or other relationships edit their own copy.
json with(const std::string& attribute, json value) {
    json resource = kPolicy;
    resource["attributes"][attribute] = std::move(value);
    return resource;
}

// Removes the key itself, which is a different input from with(attribute, nullptr), where the key
// stays and holds null. Both forms are tested, since a required member such as expirationStrategy
// has to fail in either.
json without(const std::string& attribute) {
    json resource = kPolicy;
    resource["attributes"].erase(attribute);
    return resource;
}

// The base is given the address of policy_router, so the tests call the policy procedures by name,
// and they script the service's answers through the server member that it supplies.
class PolicyProcedures
    : public test_support::LoopbackModule<testing::Test, &api::handlers::policy_router> {
  protected:
    // The answer must be set before the call, because the request is made and answered while call
    // runs. The id asked for is always pol-1, whatever id the resource carries.
    test_support::ProcedureAnswer get(const json& resource) {
        server.respond({.body = single(resource)});
        return call(Query, "get_policy", "pol-1");
    }
};

// --- exact requests ---------------------------------------------------------------------------

// Every member set; strategy texts in mixed case.
const json kCreateEverything = json::parse(R"({
  "name": "Full", "duration": 3600, "strict": false, "floating": true, "require_heartbeat": true,
  "heartbeat_duration": 600, "heartbeat_cull_strategy": "KEEP_DEAD",
  "heartbeat_resurrection_strategy": "ALWAYS_REVIVE", "heartbeat_basis": "from_first_ping",
  "machine_uniqueness_strategy": "unique_per_policy",
  "component_uniqueness_strategy": "Unique_Per_Machine", "machine_matching_strategy": "match_all",
  "component_matching_strategy": "MATCH_MOST", "expiration_strategy": "revoke_access",
  "expiration_basis": "FROM_FIRST_USE", "renewal_basis": "from_now",
  "authentication_strategy": "mixed", "machine_leasing_strategy": "per_user",
  "process_leasing_strategy": "PER_LICENSE", "overage_strategy": "allow_2_x_overage",
  "transfer_strategy": "reset_policy", "max_machines": -1, "max_processes": 0, "max_cores": 8,
  "max_uses": 2147483647, "encrypted": true, "protected": false, "require_check_in": true,
  "check_in_interval": "week", "check_in_interval_count": 2, "use_pool": true,
  "max_licenses": 3, "max_users": -2147483648, "metadata": {"b": {"d": null, "c": []}, "a": 1},
  "product_id": "p-1"})");

// Derives the update input from the create input, so a member added to kCreateEverything reaches
// both tests. The four erased names are the ones an update does not take; what happens when they
// are sent anyway is checked by UpdateIgnoresCreateOnlyMembers. The result is the two-element form
// update_policy expects, the id first and the record second.
json update_everything() {
    json in = kCreateEverything;
    for (const char* create_only : {"encrypted", "use_pool", "max_licenses", "product_id"})
        in.erase(create_only);
    return json::array({"pol-input", in});
}

// Everything that follows the attributes in a create body, up to the braces closing "data" and the
// document. The product id is fixed, so a create case has to pass "p-1" as product_id to match. It
// has no leading comma; create_body adds that.
const std::string kRelationships =
    R"("relationships":{"product":{"data":{"id":"p-1","type":"products"}}},"type":"policies"}})";
// The same tail for an update, which sends no relationships. Unlike kRelationships it brings its
// own leading comma, so update_body must not add one.
const std::string kType = R"(,"type":"policies"}})";

// Takes the attributes as a complete JSON object text with sorted keys. For {"name":"Basic"} the
// result is {"data":{"attributes":{"name":"Basic"},"relationships":{...},"type":"policies"}}. The
// product appears in the relationships and not among the attributes, although the input gives it
// as a plain member beside the name.
std::string create_body(const std::string& attributes) {
    return R"({"data":{"attributes":)" + attributes + "," + kRelationships;
}
// An update with nothing to change still has a body: "{}" gives
// {"data":{"attributes":{},"type":"policies"}}. Members that are absent or null in the input are
// left out of the attributes, as the null name is in UpdateOneStrategy, so a null does not reach
// the service as a request to clear a value.
std::string update_body(const std::string& attributes) {
    return R"({"data":{"attributes":)" + attributes + kType;
}

// The two ids differ on purpose of the check: the input names pol-input, the fetched resource
// calls itself pol-1, and the PATCH must go to the latter. Using one id for both would no longer
// tell which of them the handler used. In these rows std::nullopt means no query at all, while ""
// is a query that is present but empty, as in ListWithEmptyFilter.
std::vector<ExpectedRequest> fetch_then_patch(const std::string& attributes) {
    return {{"GET", "/v1/policies/pol-input", std::nullopt, ""},
            {"PATCH", "/v1/policies/pol-1", std::nullopt, update_body(attributes)}};
}

using api::records::CreatePolicyRequestDto;
using api::records::ListPoliciesRequestDto;
using api::records::UpdatePolicyRequestDto;

// The parentheses matter: they convert the vector into an array of that many nulls, where braces
// could wrap it in a further array. A count of zero gives an empty array.
json nulls(std::size_t count) {
    return json(std::vector<json>(count, nullptr));
}

// The array form of a create input, with values placed by member name so that the test does not
// depend on slot numbers. It is used as it stands for the accepted case, and with one change each
// for an array that is too long and one whose first slot is null. The input spelling
// ALLOW_1_5_X_OVERAGE also differs from ALLOW_1_5X_OVERAGE, the text the service is sent.
json array_create() {
    return positional<CreatePolicyRequestDto>(
        {{"name", "Arrayed"}, {"overage_strategy", "ALLOW_1_5_X_OVERAGE"}, {"product_id", "p-1"}});
}

class PolicyRequests : public PolicyProcedures, public testing::WithParamInterface<RequestCase> {};

// One handler serves all rows, so a row needs to state only its input and the requests it must
// cause.
TEST_P(PolicyRequests, SendsExactlyTheseRequests) {
    const auto& c = GetParam();
    // Answers are chosen by the request and not by its turn, because the rows make one or two
    // requests each. POST, PATCH and a GET with an id all fall through to the single policy, whose
    // id pol-1 is what the second step of an update or a deletion then uses.
    server.respond_with([](const test_support::RecordedRequest& r) {
        if (r.method == "DELETE") return CannedResponse{.status = 204};
        // The path is compared whole, so /v1/policies/pol-input does not match and gets a single
        // resource, while the bare collection gets a list.
        if (r.method == "GET" && r.path == "/v1/policies")
            return CannedResponse{.body = listing(json::array({kPolicy}))};
        return CannedResponse{.body = single(kPolicy)};
    });
    test_support::check_requests(router, server, c);
}

// The query has its own order and takes known members alone: {"product_id": "p 1/é",
// "page_number": 2, "page_size": 20, "page": 7} becomes page[size], page[number], product, with
// brackets escaped, the space as "+" and é as its two UTF-8 bytes. Strategy inputs with a table
// match in mixed case and go out in the service's spelling, allow_2_x_overage as ALLOW_2X_OVERAGE;
// a text outside the table is dropped, even RestrictAccess, the form records show. Heartbeat and
// basis texts go out unchanged, so from_now stays lower case. A false flag is sent.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PolicyRequests,
    testing::Values(
        RequestCase{"ListWithoutInput",
                    Query,
                    "list_policies",
                    nullptr,
                    {{"GET", "/v1/policies", std::nullopt, ""}}},
        RequestCase{"ListWithEmptyFilter",
                    Query,
                    "list_policies",
                    json::object(),
                    {{"GET", "/v1/policies", "", ""}}},
        RequestCase{"ListInFixedOrder",
                    Query,
                    "list_policies",
                    json::parse(R"({"product_id": "p 1/\u00e9", "page_number": 2,
                                    "page_size": 20, "page": 7})"),
                    {{"GET", "/v1/policies",
                      "page%5Bsize%5D=20&page%5Bnumber%5D=2&product=p+1%2F%C3%A9", ""}}},
        RequestCase{"ListWithEmptyProduct",
                    Query,
                    "list_policies",
                    json::parse(R"({"limit": 5, "product_id": ""})"),
                    {{"GET", "/v1/policies", "limit=5&product=", ""}}},
        RequestCase{"ListFromArray",
                    Query,
                    "list_policies",
                    positional<ListPoliciesRequestDto>(
                        {{"limit", 20}, {"page_size", 20}, {"page_number", 1}}),
                    {{"GET", "/v1/policies", "limit=20&page%5Bsize%5D=20&page%5Bnumber%5D=1", ""}}},
        RequestCase{"GetIdIsOneSegment",
                    Query,
                    "get_policy",
                    "pol/1?x",
                    {{"GET", "/v1/policies/pol%2F1%3Fx", std::nullopt, ""}}},
        RequestCase{
            "CreateWithNameAndProductOnly",
            Mutation,
            "create_policy",
            json::parse(R"({"name": "Basic", "product_id": "p-1", "requireHeartbeat": true})"),
            {{"POST", "/v1/policies", std::nullopt, create_body(R"({"name":"Basic"})")}}},
        RequestCase{
            "CreateWithEveryMember",
            Mutation,
            "create_policy",
            kCreateEverything,
            {{"POST", "/v1/policies", std::nullopt,
              create_body(
                  R"({"authenticationStrategy":"MIXED","checkInInterval":"week","checkInIntervalCount":2,)"
                  R"("componentMatchingStrategy":"MATCH_MOST",)"
                  R"("componentUniquenessStrategy":"UNIQUE_PER_MACHINE","duration":3600,"encrypted":true,)"
                  R"("expirationBasis":"FROM_FIRST_USE","expirationStrategy":"REVOKE_ACCESS",)"
                  R"("floating":true,"heartbeatBasis":"from_first_ping",)"
                  R"("heartbeatCullStrategy":"KEEP_DEAD","heartbeatDuration":600,)"
                  R"("heartbeatResurrectionStrategy":"ALWAYS_REVIVE","machineLeasingStrategy":"PER_USER",)"
                  R"("machineMatchingStrategy":"MATCH_ALL",)"
                  R"("machineUniquenessStrategy":"UNIQUE_PER_POLICY","maxCores":8,"maxLicenses":3,)"
                  R"("maxMachines":-1,"maxProcesses":0,"maxUsers":-2147483648,"maxUses":2147483647,)"
                  R"("metadata":{"a":1,"b":{"c":[],"d":null}},"name":"Full",)"
                  R"("overageStrategy":"ALLOW_2X_OVERAGE","processLeasingStrategy":"PER_LICENSE",)"
                  R"("protected":false,"renewalBasis":"from_now","requireCheckIn":true,)"
                  R"("requireHeartbeat":true,"strict":false,"transferStrategy":"RESET_POLICY",)"
                  R"("usePool":true})")}}},
        RequestCase{"CreateDropsUnknownStrategyKeepsFalse",
                    Mutation,
                    "create_policy",
                    json::parse(R"({"name": "N", "product_id": "p-1", "strict": false,
                                    "overage_strategy": "ALLOW_3X_OVERAGE",
                                    "expiration_strategy": "RestrictAccess"})"),
                    {{"POST", "/v1/policies", std::nullopt,
                      create_body(R"({"name":"N","strict":false})")}}},
        RequestCase{"CreateSendsServiceOverageText",
                    Mutation,
                    "create_policy",
                    json::parse(R"({"name": "N", "product_id": "p-1",
                                    "overage_strategy": "allow_1_25_x_overage"})"),
                    {{"POST", "/v1/policies", std::nullopt,
                      create_body(R"({"name":"N","overageStrategy":"ALLOW_1_25X_OVERAGE"})")}}},
        RequestCase{
            "CreateFromArray",
            Mutation,
            "create_policy",
            array_create(),
            {{"POST", "/v1/policies", std::nullopt,
              create_body(R"({"name":"Arrayed","overageStrategy":"ALLOW_1_5X_OVERAGE"})")}}},
        RequestCase{"UpdateNothingPatchesTheFetchedId", Mutation, "update_policy",
                    json::parse(R"(["pol-input", {}])"), fetch_then_patch("{}")},
        RequestCase{
            "UpdateOneStrategy", Mutation, "update_policy",
            json::parse(R"(["pol-input", {"machine_uniqueness_strategy": "UNIQUE_PER_MACHINE",
                                                  "name": null}])"),
            fetch_then_patch(R"({"machineUniquenessStrategy":"UNIQUE_PER_MACHINE"})")},
        RequestCase{"UpdateIgnoresCreateOnlyMembers", Mutation, "update_policy",
                    json::parse(R"(["pol-input", {"encrypted": true, "use_pool": false,
                                    "max_licenses": 5, "product_id": "p", "requireHeartbeat": true}])"),
                    fetch_then_patch("{}")},
        RequestCase{"UpdateFromArrayOfNulls", Mutation, "update_policy",
                    json::array({"pol-input", positional<UpdatePolicyRequestDto>()}),
                    fetch_then_patch("{}")},
        RequestCase{
            "UpdateWithEveryMember", Mutation, "update_policy", update_everything(),
            fetch_then_patch(
                R"({"authenticationStrategy":"MIXED","checkInInterval":"week","checkInIntervalCount":2,)"
                R"("componentMatchingStrategy":"MATCH_MOST",)"
                R"("componentUniquenessStrategy":"UNIQUE_PER_MACHINE","duration":3600,)"
                R"("expirationBasis":"FROM_FIRST_USE","expirationStrategy":"REVOKE_ACCESS",)"
                R"("floating":true,"heartbeatBasis":"from_first_ping",)"
                R"("heartbeatCullStrategy":"KEEP_DEAD","heartbeatDuration":600,)"
                R"("heartbeatResurrectionStrategy":"ALWAYS_REVIVE","machineLeasingStrategy":"PER_USER",)"
                R"("machineMatchingStrategy":"MATCH_ALL",)"
                R"("machineUniquenessStrategy":"UNIQUE_PER_POLICY","maxCores":8,"maxMachines":-1,)"
                R"("maxProcesses":0,"maxUsers":-2147483648,"maxUses":2147483647,"metadata":{"a":1,)"
                R"("b":{"c":[],"d":null}},"name":"Full","overageStrategy":"ALLOW_2X_OVERAGE",)"
                R"("processLeasingStrategy":"PER_LICENSE","protected":false,"renewalBasis":"from_now",)"
                R"("requireCheckIn":true,"requireHeartbeat":true,"strict":false,)"
                R"("transferStrategy":"RESET_POLICY"})")},
        RequestCase{"DeleteRemovesTheFetchedId",
                    Mutation,
                    "delete_policy",
                    "pol-input",
                    {{"GET", "/v1/policies/pol-input", std::nullopt, ""},
                     {"DELETE", "/v1/policies/pol-1", std::nullopt, ""}}}),
    [](const auto& info) { return info.param.name; });

// --- result records ---------------------------------------------------------------------------

TEST_F(PolicyProcedures, EveryProcedureAnswersTheRecordOfTheServiceResource) {
    // The test makes five requests in all, one each for get, list and create and two for update,
    // so a handler that looks at the request spares it a queue in that exact order.
    server.respond_with([](const test_support::RecordedRequest& r) {
        if (r.method == "GET" && r.path == "/v1/policies")
            return CannedResponse{.body = listing(json::array({kPolicy, kPolicy}))};
        return CannedResponse{.body = single(kPolicy)};
    });
    // Comparing the dumped text, and not parsed values, also checks that null members are present
    // and that no extra member appears.
    EXPECT_EQ(call(Query, "get_policy", "pol-1").data.dump(), kPolicyRecord);
    // The list has no envelope of its own: the result is a bare JSON array of records in the order
    // the service sent them.
    EXPECT_EQ(call(Query, "list_policies", nullptr).data.dump(),
              "[" + kPolicyRecord + "," + kPolicyRecord + "]");
    // The input is named "n" but the expected record says "Standard", which shows that the result
    // is built from the service's answer and not from what was sent.
    EXPECT_EQ(
        call(Mutation, "create_policy", json{{"name", "n"}, {"product_id", "p-1"}}).data.dump(),
        kPolicyRecord);
    // An empty record is a valid update. The policy is still fetched and patched, and the record
    // comes back in full.
    EXPECT_EQ(call(Mutation, "update_policy", json::parse(R"(["pol-1", {}])")).data.dump(),
              kPolicyRecord);
}

// One attribute sent by the service and what the record must show for it; the rest of the policy
// is kPolicy.
struct ValueCase {
    std::string name;
    // The name on the service's side, in camel case, such as heartbeatDuration.
    std::string attribute;
    // A discarded value means that the attribute is left out of the resource altogether. Null
    // could not serve as that mark, because null is itself a value under test.
    json sent;
    // The name on the record's side, in snake case, such as heartbeat_duration. It is spelled out
    // in each case and not derived from the attribute.
    std::string member;
    json shown;
};

// Names the case in test output instead of its bytes.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

class PolicyValue : public PolicyProcedures, public testing::WithParamInterface<ValueCase> {};

// Each case goes through get_policy as a whole, so it also shows that the changed attribute does
// not make the rest of the policy unreadable.
TEST_P(PolicyValue, IsShownAsTheRecordSays) {
    const auto& c = GetParam();
    // The discarded mark must be caught here and never placed in a resource, since it is no JSON
    // value and could not be sent.
    auto answer = get(c.sent.is_discarded() ? without(c.attribute) : with(c.attribute, c.sent));
    // Stops the case if the call failed, so that the next check reads a record and not an error.
    ASSERT_TRUE(answer.ok) << answer.message;
    EXPECT_EQ(answer.data[c.member], c.shown);
}

// The case name is built from the attribute and the text, as in overageStrategy_ALLOW_2X_OVERAGE,
// with "empty" for an empty text. GoogleTest accepts only letters, digits and underscores in these
// names and wants them unique within an instantiation, so a text with other characters, or the
// same pair twice, needs a ValueCase with a name of its own.
ValueCase shown(std::string attribute, std::string sent, std::string member, std::string shown) {
    return {attribute + "_" + (sent.empty() ? "empty" : sent), attribute, sent, member, shown};
}

// Every strategy text the service documents; texts without a name of the host's as sent.
INSTANTIATE_TEST_SUITE_P(
    ServiceTexts, PolicyValue,
    testing::Values(
        shown("expirationStrategy", "RESTRICT_ACCESS", "expiration_strategy", "RestrictAccess"),
        shown("expirationStrategy", "REVOKE_ACCESS", "expiration_strategy", "RevokeAccess"),
        shown("expirationStrategy", "MAINTAIN_ACCESS", "expiration_strategy", "MaintainAccess"),
        shown("expirationStrategy", "ALLOW_ACCESS", "expiration_strategy", "AllowAccess"),
        shown("authenticationStrategy", "TOKEN", "authentication_strategy", "Token"),
        shown("authenticationStrategy", "LICENSE", "authentication_strategy", "License"),
        shown("authenticationStrategy", "SESSION", "authentication_strategy", "SESSION"),
        shown("authenticationStrategy", "MIXED", "authentication_strategy", "Mixed"),
        shown("authenticationStrategy", "NONE", "authentication_strategy", "None"),
        shown("overageStrategy", "ALWAYS_ALLOW_OVERAGE", "overage_strategy", "AlwaysAllowOverage"),
        shown("overageStrategy", "ALLOW_1_25X_OVERAGE", "overage_strategy", "Allow125xOverage"),
        shown("overageStrategy", "ALLOW_1_5X_OVERAGE", "overage_strategy", "Allow15xOverage"),
        shown("overageStrategy", "ALLOW_2X_OVERAGE", "overage_strategy", "Allow2xOverage"),
        shown("overageStrategy", "NO_OVERAGE", "overage_strategy", "NoOverage"),
        shown("transferStrategy", "RESET_EXPIRY", "transfer_strategy", "RESET_EXPIRY"),
        shown("transferStrategy", "KEEP_EXPIRY", "transfer_strategy", "KeepExpiry"),
        shown("transferStrategy", "KEEP_POLICY", "transfer_strategy", "KeepPolicy"),
        shown("transferStrategy", "RESET_POLICY", "transfer_strategy", "ResetPolicy"),
        shown("machineLeasingStrategy", "PER_LICENSE", "machine_leasing_strategy", "PerLicense"),
        shown("machineLeasingStrategy", "PER_USER", "machine_leasing_strategy", "PerUser"),
        shown("processLeasingStrategy", "PER_LICENSE", "process_leasing_strategy", "PerLicense"),
        shown("processLeasingStrategy", "PER_MACHINE", "process_leasing_strategy", "PerMachine"),
        shown("processLeasingStrategy", "PER_USER", "process_leasing_strategy", "PerUser"),
        shown("machineUniquenessStrategy", "UNIQUE_PER_ACCOUNT", "machine_uniqueness_strategy",
              "UniquePerAccount"),
        shown("machineUniquenessStrategy", "UNIQUE_PER_PRODUCT", "machine_uniqueness_strategy",
              "UniquePerProduct"),
        shown("componentUniquenessStrategy", "UNIQUE_PER_POLICY", "component_uniqueness_strategy",
              "UniquePerPolicy"),
        shown("componentUniquenessStrategy", "UNIQUE_PER_MACHINE", "component_uniqueness_strategy",
              "UniquePerMachine"),
        shown("machineMatchingStrategy", "MATCH_MOST", "machine_matching_strategy", "MatchMost"),
        shown("componentMatchingStrategy", "MATCH_ALL", "component_matching_strategy", "MatchAll")),
    [](const auto& info) { return info.param.name; });

// Texts outside every table are passed on exactly, never refused.
INSTANTIATE_TEST_SUITE_P(UnknownTexts, PolicyValue,
                         testing::Values(shown("overageStrategy", "allow_2x_overage",
                                               "overage_strategy", "allow_2x_overage"),
                                         shown("overageStrategy", "ALLOW125X_OVERAGE",
                                               "overage_strategy", "ALLOW125X_OVERAGE"),
                                         shown("expirationStrategy", "", "expiration_strategy", ""),
                                         shown("machineLeasingStrategy", "PER_PROCESS",
                                               "machine_leasing_strategy", "PER_PROCESS"),
                                         shown("componentMatchingStrategy", "MATCH_NONE",
                                               "component_matching_strategy", "MATCH_NONE")),
                         [](const auto& info) { return info.param.name; });

// Both durations are 64 bits wide in the record: 4294967301 is 2^32 + 5 and would turn into 5 if
// cut to 32 bits, and 2147483648 is one past the largest signed 32-bit number. For the optional
// members here, absent and null read alike, as null. An empty metadata object stays an object and
// does not become null. Dates and the check-in interval are not parsed, so "2024-05-01 10:00" and
// "Fortnight" come through as they are.
INSTANTIATE_TEST_SUITE_P(
    Values, PolicyValue,
    testing::Values(
        ValueCase{"DurationAbsent", "duration", json::value_t::discarded, "duration", nullptr},
        ValueCase{"DurationNull", "duration", nullptr, "duration", nullptr},
        ValueCase{"DurationExact", "duration", 4294967301LL, "duration", 4294967301LL},
        ValueCase{"DurationNegative64", "duration", -9000000000LL, "duration", -9000000000LL},
        ValueCase{"HeartbeatAbsent", "heartbeatDuration", json::value_t::discarded,
                  "heartbeat_duration", nullptr},
        ValueCase{"HeartbeatBeyond32Bits", "heartbeatDuration", 2147483648LL, "heartbeat_duration",
                  2147483648LL},
        ValueCase{"UniquenessAbsent", "machineUniquenessStrategy", json::value_t::discarded,
                  "machine_uniqueness_strategy", nullptr},
        ValueCase{"MatchingNull", "machineMatchingStrategy", nullptr, "machine_matching_strategy",
                  nullptr},
        ValueCase{"MetadataEmpty", "metadata", json::object(), "metadata", json::object()},
        ValueCase{"MetadataAbsent", "metadata", json::value_t::discarded, "metadata", nullptr},
        ValueCase{"CreatedAsSent", "created", "2024-05-01 10:00", "created", "2024-05-01 10:00"},
        ValueCase{"CheckInIntervalAsSent", "checkInInterval", "Fortnight", "check_in_interval",
                  "Fortnight"},
        // The service's database leaves a boolean null: it reads as the record's default.
        ValueCase{"StrictNull", "strict", nullptr, "strict", false},
        ValueCase{"ProtectedNull", "protected", nullptr, "protected", false}),
    [](const auto& info) { return info.param.name; });

// One shape of the relationships object and the product id the record must give for it.
struct ProductLinkCase {
    std::string name;
    // Replaces the whole object of kPolicy, so the account and owner links are gone unless the
    // case supplies them.
    json relationships;
    // Null where the relationships lead to no product.
    json product_id;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the same
// namespace as ProductLinkCase.
void PrintTo(const ProductLinkCase& c, std::ostream* os) {
    *os << c.name;
}

class PolicyProductLink : public PolicyProcedures,
                          public testing::WithParamInterface<ProductLinkCase> {};

// A missing link is no error: the call has to succeed in each case, and just the product_id member
// changes.
TEST_P(PolicyProductLink, GivesTheProductId) {
    json resource = kPolicy;
    // This sits outside "attributes", which is why the resource is edited here and not built by
    // with.
    resource["relationships"] = GetParam().relationships;
    auto answer = get(resource);
    ASSERT_TRUE(answer.ok) << answer.message;
    EXPECT_EQ(answer.data["product_id"], GetParam().product_id);
}

// The chain product, data, id may break off at each level, by an absent key or by a null, and the
// result is then null. The linked case uses p-9, unlike the p-1 of kPolicy, so a value left over
// from the base resource would show. It also omits "type", which is not needed to read the id.
INSTANTIATE_TEST_SUITE_P(
    Relationships, PolicyProductLink,
    testing::Values(
        ProductLinkCase{"Linked", json::parse(R"({"product": {"data": {"id": "p-9"}}})"), "p-9"},
        ProductLinkCase{"NoProduct", json::parse(R"({"account": {"data": null}})"), nullptr},
        ProductLinkCase{"ProductNull", json::parse(R"({"product": null})"), nullptr},
        ProductLinkCase{"DataAbsent", json::parse(R"({"product": {"links": {}}})"), nullptr},
        ProductLinkCase{"DataNull", json::parse(R"({"product": {"data": null}})"), nullptr}),
    [](const auto& info) { return info.param.name; });

// One policy that does not fully read never hides the others: an odd optional member (a count
// beyond its width, a number of another kind, a map that is a list) reads as unset in that
// policy alone; a policy without a required member is left out and counted.
TEST_F(PolicyProcedures, ListShowsWhatEachPolicyReads) {
    // Built by hand because with changes attributes alone. The nested braces give {"data": {"id":
    // 5}}, a link that is there but whose id is of the wrong kind.
    json product_id_number = kPolicy;
    product_id_number["relationships"]["product"] = {{"data", {{"id", 5}}}};
    // The last text names the record member that must read as unset; an empty text means that the
    // policy is missing from the list. The numbers sit just past the limits: 2147483648 is 2^31,
    // and 9223372036854775808 is 2^63, which needs the unsigned suffix because it no longer fits a
    // signed 64-bit literal. 3600.0 is a whole number but held as floating point, so it does not
    // count as an integer. Name and strict are required, hence their empty texts.
    const std::vector<test_support::PartlyReadCase> cases{
        {"MaxMachinesBeyond32Bits", with("maxMachines", 2147483648LL), "max_machines"},
        {"DurationBeyond64Bits", with("duration", 9223372036854775808ULL), "duration"},
        {"MaxMachinesFraction", with("maxMachines", 2.5), "max_machines"},
        {"MaxUsersFraction", with("maxUsers", 1.5), "max_users"},
        {"DurationWholeFloat", with("duration", 3600.0), "duration"},
        {"DurationText", with("duration", "3600"), "duration"},
        {"MetadataArray", with("metadata", json::array()), "metadata"},
        {"CullNumber", with("heartbeatCullStrategy", 1), "heartbeat_cull_strategy"},
        {"ProductIdNumber", product_id_number, "product_id"},
        {"NameAbsent", without("name"), ""},
        {"StrictText", with("strict", "true"), ""},
    };
    // kPolicy and its parsed record are handed over as the readable policy and its expected form,
    // to set against the one in the case.
    for (const auto& c : cases)
        test_support::check_partly_read(router, server, "list_policies", kPolicy,
                                        json::parse(kPolicyRecord), c);
}

// One policy holding texts outside the host's tables never hides the others.
TEST_F(PolicyProcedures, ListWithUnknownTextsReturnsEveryPolicy) {
    // The id is changed as well, so that the middle entry can be told from its two neighbours.
    json odd = kPolicy;
    odd["id"] = "pol-odd";
    // A reference into odd, not a copy: the assignments below change the resource itself and must
    // all come before odd is copied into the listing.
    auto& a = odd["attributes"];
    a["expirationStrategy"] = "EXPIRE_SOMEDAY";
    a["authenticationStrategy"] = "OAUTH";
    a["machineLeasingStrategy"] = "PER_FLEET";
    // A documented text in lower case. Texts from the service are matched by exact case, so this
    // one counts as unknown and is shown as sent, whereas the strategy texts in an input match in
    // mixed case.
    a["processLeasingStrategy"] = "per_machine";
    a["overageStrategy"] = "ALLOW_3X_OVERAGE";
    a["transferStrategy"] = "KEEP_EVERYTHING";
    a["machineUniquenessStrategy"] = "UNIQUE_PER_GALAXY";
    a["componentUniquenessStrategy"] = "UNIQUE_PER_CHIP";
    a["machineMatchingStrategy"] = "MATCH_SOME";
    a["componentMatchingStrategy"] = "MATCH_NONE";
    // The odd policy stands between two ordinary ones, so the test notices both a reader that
    // stops at it and one that loses what came before.
    server.respond({.body = listing(json::array({kPolicy, odd, kPolicy}))});
    auto answer = call(Query, "list_policies", nullptr);
    ASSERT_TRUE(answer.ok) << answer.message;
    // Has to be an assertion that ends the test, because the lines below index up to element 2.
    ASSERT_EQ(answer.data.size(), 3u);
    // The neighbours must be complete and unchanged, down to the last member.
    EXPECT_EQ(answer.data[0].dump(), kPolicyRecord);
    EXPECT_EQ(answer.data[2].dump(), kPolicyRecord);
    // Read through a const reference, where operator[] cannot add a missing key, so each member
    // named below has to be in the record.
    const json& shown = answer.data[1];
    EXPECT_EQ(shown["id"], "pol-odd");
    EXPECT_EQ(shown["expiration_strategy"], "EXPIRE_SOMEDAY");
    EXPECT_EQ(shown["authentication_strategy"], "OAUTH");
    EXPECT_EQ(shown["machine_leasing_strategy"], "PER_FLEET");
    EXPECT_EQ(shown["process_leasing_strategy"], "per_machine");
    EXPECT_EQ(shown["overage_strategy"], "ALLOW_3X_OVERAGE");
    EXPECT_EQ(shown["transfer_strategy"], "KEEP_EVERYTHING");
    EXPECT_EQ(shown["machine_uniqueness_strategy"], "UNIQUE_PER_GALAXY");
    EXPECT_EQ(shown["component_uniqueness_strategy"], "UNIQUE_PER_CHIP");
    EXPECT_EQ(shown["machine_matching_strategy"], "MATCH_SOME");
    EXPECT_EQ(shown["component_matching_strategy"], "MATCH_NONE");
    // The members beside the unknown texts still read as usual.
    EXPECT_EQ(shown["name"], "Standard");
}

// Each unknown text is reported once, with the policy it came from; documented texts never are.
TEST_F(PolicyProcedures, UnknownTextsAreLoggedOnceWithTheResource) {
    // Must exist before the call, since it can collect just what is logged while it is in place.
    test_support::LogCapture log(logging::Level::Warn);
    // The one text in this listing that is outside the tables and therefore the one that has to be
    // reported.
    json odd = with("overageStrategy", "ALLOW_3X_OVERAGE");
    odd["id"] = "pol-odd";
    // The braces give an array of two strings. The record has no member for this attribute, so its
    // odd content must not lead to a second warning.
    odd["attributes"]["platforms"] = {"not", "read"};
    // SESSION and RESET_EXPIRY have no name on the host's side and are shown as sent, just like an
    // unknown text. They are documented all the same, so they must stay silent; the log therefore
    // has to tell "without a name" from "unknown".
    server.respond({.body = listing(json::array({with("authenticationStrategy", "SESSION"), odd,
                                                 with("transferStrategy", "RESET_EXPIRY")}))});
    auto answer = call(Query, "list_policies", nullptr);
    // Taken right after the call, so the entries are those of this one listing.
    auto records = log.entries();
    ASSERT_TRUE(answer.ok) << answer.message;
    // Three policies with three texts shown as sent, but a single entry. The size is asserted
    // first because the next line takes element 0.
    ASSERT_EQ(records.size(), 1u);
    const auto& record = records[0];
    const std::string& text = record.message;
    EXPECT_EQ(record.level, spdlog::level::warn);
    EXPECT_EQ(record.target, "quorlan_lib::api::handlers::policy");
    // The id and the text are looked for separately, which leaves the wording around them free to
    // change.
    EXPECT_NE(text.find("pol-odd"), std::string::npos) << text;
    EXPECT_NE(text.find("ALLOW_3X_OVERAGE"), std::string::npos) << text;
}

// --- deletion answers -------------------------------------------------------------------------

class PolicyDeletionAnswer : public PolicyProcedures,
                             public testing::WithParamInterface<DeletionAnswer> {};

// A deletion is two requests, and what counts for the second is its status; the body, whether
// missing, null or a full record, does not alter the result.
TEST_P(PolicyDeletionAnswer, AnySuccessStatusDeletes) {
    // The order is that of the requests: the first answer goes to the fetch, the second, taken
    // from the case, to the DELETE. Without the fetched policy there would be no id to delete by.
    server.respond_sequence({{.body = single(kPolicy)}, GetParam().response});
    auto answer = call(Mutation, "delete_policy", "pol-1");
    ASSERT_TRUE(answer.ok) << answer.code << " " << answer.message;
    // The result is null even in OkWithTheRecord, where the service sends the deleted policy back.
    EXPECT_EQ(answer.data, json(nullptr));
    // Exactly the fetch and the deletion, so nothing is repeated or asked again after an answer
    // such as 202.
    EXPECT_EQ(server.requests().size(), 2u);
}

// Covers 200, 202 and 204. The 202 body holds just "meta" and no "data", so reading a policy from
// it would fail.
INSTANTIATE_TEST_SUITE_P(
    Statuses, PolicyDeletionAnswer,
    testing::Values(DeletionAnswer{"NoContent", {.status = 204}},
                    DeletionAnswer{"OkWithoutBody", {.status = 200}},
                    DeletionAnswer{"OkWithNull", {.status = 200, .body = "null"}},
                    DeletionAnswer{"OkWithTheRecord", {.status = 200, .body = single(kPolicy)}},
                    DeletionAnswer{"AcceptedWithMeta", {.status = 202, .body = "{\"meta\":{}}"}}),
    [](const auto& info) { return info.param.name; });

// --- failures ---------------------------------------------------------------------------------

class PolicyFailures : public PolicyProcedures, public testing::WithParamInterface<FailureCase> {};

// Each case scripts the service's answers in request order and then states the status, the message
// and the number of requests. That number tells which step failed: for update and delete, 1 means
// the fetch and 2 the change itself.
TEST_P(PolicyFailures, ReportTheFailedStep) {
    test_support::check_failure(router, server, GetParam());
}

// Built during static initialisation from kPolicy, which works because objects in one source file
// are initialised in the order they are defined; it has to stay below kPolicy.
const CannedResponse kFound{.body = single(kPolicy)};
// A missing resource keeps its status: the caller gets 404 as well.
const CannedResponse kNotFound = error_answer(404, "NOT_FOUND", "gone");
// A refusal by the service does not keep its status: 422 reaches the caller as 400, with the
// service's code and text in the message.
const CannedResponse kInvalid = error_answer(422, "VALUE_INVALID", "bad value");

// A get_policy case in which the service answers with success but the policy cannot be read, which
// is reported as 500. The expected message names a field under "attributes", so the resource
// passed in must be broken there and not in its id or relationships.
FailureCase unreadable(const std::string& name, json resource) {
    return {name,
            Query,
            "get_policy",
            "pol-1",
            {{.body = single(resource)}},
            500,
            "Failed to fetch policy: JSON error: field `attributes....",
            1};
}

// Starts from the smallest input that is accepted, so when a case built here is refused, the added
// member is the reason. The value is set by key and would replace name or product_id if one of
// those were given.
json create_with(const std::string& member, json value) {
    json in = {{"name", "n"}, {"product_id", "p-1"}};
    in[member] = std::move(value);
    return in;
}

// The doubled braces make an object of one pair: update_with("strict", 1) is ["pol-1", {"strict":
// 1}]. With single braces the second element would be the array ["strict", 1] instead of a record.
json update_with(const std::string& member, json value) {
    return json::array({"pol-1", {{member, std::move(value)}}});
}

// The start of the message depends on the step: update and delete say "Failed to find policy" when
// their fetch fails, and "Failed to update" or "Failed to delete" after that. Of the statuses, 404
// stays 404, 422 becomes 400, and 429, 500 and unreadable answers all become 500. An answer that
// cannot be read after a create or an update is a failure even though the service reported
// success. GetAnsweredWithAList passes an empty id, which is not refused as input: one request
// still goes out.
INSTANTIATE_TEST_SUITE_P(
    Service, PolicyFailures,
    testing::Values(
        FailureCase{"ListRateLimited",
                    Query,
                    "list_policies",
                    nullptr,
                    {{.status = 429, .body = R"({"errors": []})"}},
                    500,
                    "Failed to fetch policies: Rate limit exceeded",
                    1},
        FailureCase{"GetNotFound",
                    Query,
                    "get_policy",
                    "pol-1",
                    {kNotFound},
                    404,
                    "Failed to fetch policy: Resource not found NOT_FOUND: gone",
                    1},
        FailureCase{"GetAnsweredWithAList",
                    Query,
                    "get_policy",
                    "",
                    {{.body = listing(json::array({kPolicy}))}},
                    500,
                    "Failed to fetch policy: JSON error: ...",
                    1},
        FailureCase{"CreateRefused",
                    Mutation,
                    "create_policy",
                    create_with("strict", true),
                    {kInvalid},
                    400,
                    "Failed to create policy: API Error VALUE_INVALID: bad value",
                    1},
        FailureCase{"CreateAnswerUnreadable",
                    Mutation,
                    "create_policy",
                    create_with("strict", true),
                    {{.body = single(without("usePool"))}},
                    500,
                    "Failed to create policy: JSON error: ...",
                    1},
        FailureCase{"UpdateFetchNotFound",
                    Mutation,
                    "update_policy",
                    json::parse(R"(["pol-1", {}])"),
                    {kNotFound},
                    404,
                    "Failed to find policy: Resource not found NOT_FOUND: gone",
                    1},
        FailureCase{"UpdateRefused",
                    Mutation,
                    "update_policy",
                    json::parse(R"(["pol-1", {}])"),
                    {kFound, kInvalid},
                    400,
                    "Failed to update policy: API Error VALUE_INVALID: bad value",
                    2},
        FailureCase{"UpdateAnswerUnreadable",
                    Mutation,
                    "update_policy",
                    json::parse(R"(["pol-1", {}])"),
                    {kFound, {.body = "not json"}},
                    500,
                    "Failed to update policy: The service's answer is not valid JSON (status 200, "
                    "content type application/vnd.api+json)",
                    2},
        FailureCase{"DeleteFetchNotFound",
                    Mutation,
                    "delete_policy",
                    "pol-1",
                    {kNotFound},
                    404,
                    "Failed to find policy: Resource not found NOT_FOUND: gone",
                    1},
        FailureCase{"DeleteRefused",
                    Mutation,
                    "delete_policy",
                    "pol-1",
                    {kFound, kInvalid},
                    400,
                    "Failed to delete policy: API Error VALUE_INVALID: bad value",
                    2},
        FailureCase{"DeleteServiceDown",
                    Mutation,
                    "delete_policy",
                    "pol-1",
                    {kFound, {.status = 500, .body = "{}"}},
                    500,
                    "Failed to delete policy: API Error 500 Internal Server Error: Unknown error "
                    "(body: {})",
                    2}),
    [](const auto& info) { return info.param.name; });

// What a list tolerates by leaving the policy out is an error here, where there is no other policy
// to show. Expiration and overage strategies are required, so absent, null or a number fails,
// while an unknown text is still accepted. strict may be null, which reads as false, but the text
// "true" is not turned into a flag.
INSTANTIATE_TEST_SUITE_P(
    UnreadablePolicies, PolicyFailures,
    testing::Values(unreadable("ExpirationAbsent", without("expirationStrategy")),
                    unreadable("ExpirationNull", with("expirationStrategy", nullptr)),
                    unreadable("OverageNumber", with("overageStrategy", 2)),
                    unreadable("StrictText", with("strict", "true")),
                    unreadable("NameAbsent", without("name")),
                    unreadable("UpdatedAbsent", without("updated"))),
    [](const auto& info) { return info.param.name; });

// Inputs are never converted: 5.0 is no integer, 1e2 is parsed as floating point and is none
// either, "5" is no number and 1 is no flag. Limits are tested one step outside, with 2147483648
// and -2147483649 around the signed 32-bit range and 4294967296 just past the unsigned one. An
// update's duration is held to 32 bits, although a far larger one is shown when the service sends
// it. Strategies refuse a number, whereas an unknown text is merely dropped.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PolicyFailures,
    testing::Values(
        bad_input("GetNumber", Query, "get_policy", 42),
        bad_input("GetObject", Query, "get_policy", json::object()),
        bad_input("GetNull", Query, "get_policy", nullptr),
        bad_input("DeleteNumber", Mutation, "delete_policy", 7),
        bad_input("ListNegativeLimit", Query, "list_policies", json{{"limit", -1}}),
        bad_input("ListPageSizeBeyond32Bits", Query, "list_policies",
                  json{{"page_size", 4294967296LL}}),
        bad_input("ListProductNumber", Query, "list_policies", json{{"product_id", 5}}),
        bad_input("ListShortArray", Query, "list_policies",
                  [] {
                      // Starts from the same array that ListFromArray sends successfully, so the
                      // length is the one difference.
                      json in = positional<ListPoliciesRequestDto>(
                          {{"limit", 20}, {"page_size", 20}, {"page_number", 1}});
                      // Drops the last slot. An array has to hold a slot for each member, with
                      // null for those not set; a shorter one is not filled up.
                      in.erase(in.size() - 1);
                      return in;
                  }()),
        bad_input("CreateNull", Mutation, "create_policy", nullptr),
        bad_input("CreateEmpty", Mutation, "create_policy", json::object()),
        bad_input("CreateWithoutProduct", Mutation, "create_policy", json{{"name", "n"}}),
        bad_input("CreateNameNull", Mutation, "create_policy",
                  json{{"name", nullptr}, {"product_id", "p"}}),
        bad_input("CreateMaxMachinesBeyond32Bits", Mutation, "create_policy",
                  create_with("max_machines", 2147483648LL)),
        bad_input("CreateMaxMachinesBelow32Bits", Mutation, "create_policy",
                  create_with("max_machines", -2147483649LL)),
        bad_input("CreateWholeFloat", Mutation, "create_policy", create_with("max_machines", 5.0)),
        bad_input("CreateExponent", Mutation, "create_policy",
                  create_with("duration", json::parse("1e2"))),
        bad_input("CreateDigitsAsText", Mutation, "create_policy", create_with("max_uses", "5")),
        bad_input("CreateFlagNumber", Mutation, "create_policy", create_with("strict", 1)),
        bad_input("CreateFlagText", Mutation, "create_policy", create_with("strict", "true")),
        bad_input("CreateMetadataArray", Mutation, "create_policy",
                  create_with("metadata", json::array())),
        bad_input("CreateStrategyNumber", Mutation, "create_policy",
                  create_with("overage_strategy", 3)),
        bad_input(
            "CreateShortArray", Mutation, "create_policy",
            [] {
                json in = positional<CreatePolicyRequestDto>({{"name", "n"}, {"product_id", "p"}});
                // Takes out the last slot but one, so the final slot moves down by one place. The
                // array is one short, and it must be refused instead of being read with its values
                // shifted.
                in.erase(in.size() - 2);
                return in;
            }()),
        bad_input("CreateLongArray", Mutation, "create_policy",
                  [] {
                      json in = array_create();
                      // The extra element is null and carries no value, yet the array is refused:
                      // the length must match exactly, upwards as well as downwards.
                      in.push_back(nullptr);
                      return in;
                  }()),
        bad_input("CreateArrayNameNull", Mutation, "create_policy",
                  [] {
                      json in = array_create();
                      // The length stays right, so the null itself is the cause. A null slot means
                      // "not set", which optional members allow, as UpdateFromArrayOfNulls shows,
                      // but a required one does not.
                      in[0] = nullptr;
                      return in;
                  }()),
        bad_input("UpdateObject", Mutation, "update_policy", json{{"id", "p"}, {"name", "x"}}),
        bad_input("UpdateNull", Mutation, "update_policy", nullptr),
        bad_input("UpdateEmptyArray", Mutation, "update_policy", json::array()),
        bad_input("UpdateIdOnly", Mutation, "update_policy", json::array({"pol-1"})),
        bad_input("UpdateNumberId", Mutation, "update_policy", json::parse("[1, {}]")),
        bad_input("UpdateTwoRecords", Mutation, "update_policy",
                  json::parse(R"(["pol-1", {}, {}])")),
        bad_input("UpdateTextRecord", Mutation, "update_policy", json::parse(R"(["pol-1", "x"])")),
        bad_input("UpdateOneNullShort", Mutation, "update_policy",
                  json::array({"pol-1",
                               nulls(jsonio::member_count<UpdatePolicyRequestDto>() - 1)})),
        bad_input("UpdateDurationBeyond32Bits", Mutation, "update_policy",
                  update_with("duration", 2147483648LL)),
        bad_input("UpdateDurationFloat", Mutation, "update_policy",
                  update_with("duration", 3600.0)),
        bad_input("UpdateDurationText", Mutation, "update_policy", update_with("duration", "3600")),
        bad_input("UpdateStrictNumber", Mutation, "update_policy", update_with("strict", 1)),
        bad_input("UpdateMetadataArray", Mutation, "update_policy",
                  update_with("metadata", json::array()))),
    [](const auto& info) { return info.param.name; });

}  // namespace
