// The product procedures against a loopback service: the exact requests each input gives, the
// records each answer gives, and the errors of every step.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "api/handlers/modules.hpp"
#include "api/records/product.hpp"
#include "support/positional_input.hpp"
#include "support/procedure_checks.hpp"
#include "support/recording_server.hpp"

namespace {

using api::RpcProcedureKind;
using nlohmann::json;
using namespace nlohmann::literals;
using test_support::bad_input;
using test_support::CannedResponse;
using test_support::DeletionAnswer;
using test_support::error_answer;
using test_support::FailureCase;
using test_support::listing;
using test_support::positional;
using test_support::RequestCase;
using test_support::single;

// The two reading procedures, list_products and get_product, are called as queries. Create, update
// and delete are called as mutations, and each table row pairs the procedure with its kind.
constexpr auto Query = RpcProcedureKind::Query;
constexpr auto Mutation = RpcProcedureKind::Mutation;

// Attributes the record does not carry (a number beyond 64 bits, an object) are never read.
const json kProduct = json::parse(R"({
  "id": "p-1", "type": "products",
  "attributes": {"name": "Editor", "code": "ed", "distributionStrategy": "LICENSED",
                 "url": "https://example.org",
                 "platforms": ["macOS", "iOS", "windows", "linux", "darwin", "android", "web"],
                 "permissions": ["license.read"], "metadata": {"z": 1, "a": {"y": null}},
                 "created": "2024-05-01T10:00:00.000Z", "updated": "2024-05-02T10:00:00+02:00",
                 "size": 123456789012345678901234567890, "extra": {"nested": [1]}},
  "relationships": {"account": {"data": {"type": "accounts", "id": "acct-1"}}}})");

// This is the record expected for kProduct, as compact text. The JSON library keeps object keys
// sorted, so "a" comes before "z" in the metadata although the service sent them the other way
// round. "LICENSED" becomes "licensed" and "macOS" becomes "macos", while both timestamps keep
// their own notation, including the "+02:00" offset. The account relationship, the size and the
// extra object have no place in it.
const std::string kProductRecord =
    R"({"code":"ed","created":"2024-05-01T10:00:00.000Z","distribution_strategy":"licensed",)"
    R"("id":"p-1","metadata":{"a":{"y":null},"z":1},"name":"Editor",)"
    R"("permissions":["license.read"],)"
    R"("platforms":["macos","ios","windows","linux","darwin","android","web"],)"
    R"("updated":"2024-05-02T10:00:00+02:00","url":"https://example.org"})";

using ProductProcedures =
    test_support::LoopbackModule<testing::Test, &api::handlers::product_router>;

// --- exact requests ---------------------------------------------------------------------------

class ProductRequests : public ProductProcedures,
                        public testing::WithParamInterface<RequestCase> {};

// Each row names a procedure, its input and the full list of requests expected from it, in order.
// The answers follow the same rule for every row, so a difference in the requests comes from the
// input alone. Update and delete rows list two requests, because both procedures fetch the product
// before they change it.
TEST_P(ProductRequests, SendsExactlyTheseRequests) {
    const auto& c = GetParam();
    // The answer is picked by method and path, not by call order, because some rows make one
    // request and others two.
    server.respond_with([](const test_support::RecordedRequest& r) {
        if (r.method == "DELETE") return CannedResponse{.status = 204};
        // The method is checked as well as the path, because creation posts to the same path and
        // needs a single product back, not a list.
        if (r.method == "GET" && r.path == "/v1/products")
            return CannedResponse{.body = listing(json::array({kProduct}))};
        // The answer carries the id "p-1" whatever id was asked for. That is how the rows with
        // "p-input" and "p/input" show that PATCH and DELETE use the id of the fetched product:
        // the GET goes to the id from the input, the second request to /v1/products/p-1.
        return CannedResponse{.body = single(kProduct)};
    });
    // An id must stay one path segment, so its special characters are escaped: "a/b?c#d" is
    // requested as a%2Fb%3Fc%23d. The id ".." is sent as %2E%2E, since plain dots would be
    // resolved as a step up and leave the collection.
    test_support::check_requests(router, server, c);
}

// This is the common end of the create and update bodies. Keys are sorted, so "attributes" comes
// before "type". A row writes the text up to the closing brace of the attributes, and this adds
// the type and closes the two outer objects.
const std::string kType = R"(,"type":"products"}})";

// A query of nullopt means none at all, while an empty text means one that is present but empty:
// null input gives the first and {} the second. Filters go out as limit, size, number whatever the
// input order, and the unknown key "pageSize" is ignored. Creation leaves out an empty code, an
// unknown strategy and the permissions, and update sends an empty code but skips a null name.
// Unknown platforms are dropped in both, so ["freebsd"] becomes [], while a repeated "windows" is
// kept twice.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ProductRequests,
    testing::Values(
        RequestCase{"ListWithoutInput",
                    Query,
                    "list_products",
                    "null"_json,
                    {{"GET", "/v1/products", std::nullopt, ""}}},
        RequestCase{"ListWithEmptyFilter",
                    Query,
                    "list_products",
                    "{}"_json,
                    {{"GET", "/v1/products", "", ""}}},
        RequestCase{"ListWithEveryFilter",
                    Query,
                    "list_products",
                    R"({"page_number": 2, "page_size": 20, "limit": 20})"_json,
                    {{"GET", "/v1/products", "limit=20&page%5Bsize%5D=20&page%5Bnumber%5D=2", ""}}},
        RequestCase{"ListWithPageNumberOnly",
                    Query,
                    "list_products",
                    R"({"page_number": 3, "pageSize": 9})"_json,
                    {{"GET", "/v1/products", "page%5Bnumber%5D=3", ""}}},
        RequestCase{"ListFromArray",
                    Query,
                    "list_products",
                    "[20, 20, 1, null]"_json,
                    {{"GET", "/v1/products", "limit=20&page%5Bsize%5D=20&page%5Bnumber%5D=1", ""}}},
        RequestCase{"Get",
                    Query,
                    "get_product",
                    R"("p-1")"_json,
                    {{"GET", "/v1/products/p-1", std::nullopt, ""}}},
        RequestCase{"GetIdIsOneSegment",
                    Query,
                    "get_product",
                    R"("a/b?c#d")"_json,
                    {{"GET", "/v1/products/a%2Fb%3Fc%23d", std::nullopt, ""}}},
        RequestCase{"GetDotIdStaysInCollection",
                    Query,
                    "get_product",
                    R"("..")"_json,
                    {{"GET", "/v1/products/%2E%2E", std::nullopt, ""}}},
        RequestCase{"CreateWithEveryMember",
                    Mutation,
                    "create_product",
                    R"({"name": "Editor", "code": "ed", "distribution_strategy": "Open",
                        "url": "https://e.org", "platforms": ["MacOS", "IOS", "Windows", "windows"],
                        "permissions": ["license.read"], "metadata": {"z": 1, "a": [1, null]}})"_json,
                    {{"POST", "/v1/products", std::nullopt,
                      R"({"data":{"attributes":{"code":"ed","distributionStrategy":"OPEN",)"
                      R"("metadata":{"a":[1,null],"z":1},"name":"Editor",)"
                      R"("platforms":["macOS","iOS","windows","windows"],"url":"https://e.org"})" +
                          kType}}},
        RequestCase{"CreateLeavesOutEmptyCodeAndUnknownStrategy",
                    Mutation,
                    "create_product",
                    R"({"name": "", "code": "", "distribution_strategy": "free",
                        "platforms": ["freebsd"]})"_json,
                    {{"POST", "/v1/products", std::nullopt,
                      R"({"data":{"attributes":{"name":"","platforms":[]})" + kType}}},
        RequestCase{
            "CreateFromArray",
            Mutation,
            "create_product",
            positional<api::records::CreateProductRequestDto>(
                {{"name", "Editor"}, {"code", "ed"}, {"distribution_strategy", "LICENSED"}}),
            {{"POST", "/v1/products", std::nullopt,
              R"({"data":{"attributes":{"code":"ed","distributionStrategy":"LICENSED",)"
              R"("name":"Editor"})" +
                  kType}}},
        RequestCase{
            "UpdateNothingPatchesTheFetchedId",
            Mutation,
            "update_product",
            R"(["p-input", {}])"_json,
            {{"GET", "/v1/products/p-input", std::nullopt, ""},
             {"PATCH", "/v1/products/p-1", std::nullopt, R"({"data":{"attributes":{})" + kType}}},
        RequestCase{"UpdateSendsEmptyCodeAndEmptyPlatforms",
                    Mutation,
                    "update_product",
                    R"(["p-1", {"code": "", "platforms": ["freebsd"], "name": null,
                                "distributionStrategy": "OPEN"}])"_json,
                    {{"GET", "/v1/products/p-1", std::nullopt, ""},
                     {"PATCH", "/v1/products/p-1", std::nullopt,
                      R"({"data":{"attributes":{"code":"","platforms":[]})" + kType}}},
        RequestCase{"UpdateFromArray",
                    Mutation,
                    "update_product",
                    json::array({"p-1", positional<api::records::UpdateProductRequestDto>(
                                            {{"name", "Renamed"},
                                             {"distribution_strategy", "closed"},
                                             {"url", "https://e.org"},
                                             {"metadata", json::object()}})}),
                    {{"GET", "/v1/products/p-1", std::nullopt, ""},
                     {"PATCH", "/v1/products/p-1", std::nullopt,
                      R"({"data":{"attributes":{"distributionStrategy":"CLOSED","metadata":{},)"
                      R"("name":"Renamed","url":"https://e.org"})" +
                          kType}}},
        RequestCase{"DeleteRemovesTheFetchedId",
                    Mutation,
                    "delete_product",
                    R"("p/input")"_json,
                    {{"GET", "/v1/products/p%2Finput", std::nullopt, ""},
                     {"DELETE", "/v1/products/p-1", std::nullopt, ""}}}),
    [](const auto& info) { return info.param.name; });

// --- result records ---------------------------------------------------------------------------

TEST_F(ProductProcedures, EveryProcedureAnswersTheRecordOfTheServiceResource) {
    // Get, create and update receive the same product here, so one expected text covers them and
    // shows that they all write the record in the same way.
    server.respond_with([](const test_support::RecordedRequest& r) {
        if (r.method == "GET" && r.path == "/v1/products")
            return CannedResponse{.body = listing(json::array({kProduct, kProduct}))};
        return CannedResponse{.body = single(kProduct)};
    });
    // The comparison is on the dumped text, so it also fixes the key order and the spelling of
    // null, not just the values.
    EXPECT_EQ(call(Query, "get_product", R"("p-1")"_json).data.dump(), kProductRecord);
    // Both entries have the same id and both are expected back, so the list must not merge
    // duplicates.
    EXPECT_EQ(call(Query, "list_products", "null"_json).data.dump(),
              "[" + kProductRecord + "," + kProductRecord + "]");
    // The input has only a name and a code, yet the full record is expected: the result is built
    // from the service's answer, not from what was sent.
    EXPECT_EQ(
        call(Mutation, "create_product", R"({"name": "Editor", "code": "ed"})"_json).data.dump(),
        kProductRecord);
    // An empty set of changes is still a valid update. It fetches the product, patches it with
    // empty attributes and answers with a full record.
    EXPECT_EQ(call(Mutation, "update_product", R"(["p-1", {}])"_json).data.dump(), kProductRecord);
}

TEST_F(ProductProcedures, AbsentValuesAreWrittenAsNull) {
    // Two kinds of absence are mixed here: code and strategy are explicit nulls, while url,
    // platforms, permissions and metadata are missing altogether. Both must read the same way. The
    // dates "c" and "u" are no real timestamps and still pass, because they are carried as text
    // and not parsed.
    server.respond(
        {.body = single(json::parse(R"({"id": "p-2", "type": "products", "relationships": {},
            "attributes": {"name": "Bare", "code": null, "distributionStrategy": null,
                           "created": "c", "updated": "u"}})"))});
    // Unset values keep their keys and are written as null, so a bare product has the same set of
    // keys as a full one.
    EXPECT_EQ(call(Query, "get_product", R"("p-2")"_json).data.dump(),
              R"({"code":null,"created":"c","distribution_strategy":null,"id":"p-2",)"
              R"("metadata":null,"name":"Bare","permissions":null,"platforms":null,)"
              R"("updated":"u","url":null})");
}

TEST_F(ProductProcedures, EmptyListGivesEmptyArray) {
    // The "meta" member beside the data has no effect on the result. An empty list is a success
    // and gives [], not null.
    server.respond({.body = R"({"data": [], "meta": {"count": 0}})"});
    auto answer = call(Query, "list_products", "null"_json);
    ASSERT_TRUE(answer.ok) << answer.message;
    EXPECT_EQ(answer.data, json::array());
}

// One product holding texts outside the host's tables never hides the others.
TEST_F(ProductProcedures, UnknownTextsArePassedOnAsSent) {
    // This works on a copy, because kProduct is shared by the other tests and is also needed
    // unchanged for the two neighbours in the list.
    json odd = kProduct;
    odd["id"] = "p-odd";
    odd["attributes"]["distributionStrategy"] = "open";
    // The list mixes known and unknown texts to show that each platform is converted on its own:
    // one unknown entry must not stop the conversion of the next.
    odd["attributes"]["platforms"] = {"Windows", "freebsd", "macOS"};
    server.respond({.body = listing(json::array({kProduct, odd, kProduct}))});
    auto answer = call(Query, "list_products", "null"_json);
    ASSERT_TRUE(answer.ok) << answer.message;
    // The count is asserted before any indexing, because the lines below read positions 0 to 2.
    ASSERT_EQ(answer.data.size(), 3u);
    EXPECT_EQ(answer.data[0].dump(), kProductRecord);
    EXPECT_EQ(answer.data[1]["id"], "p-odd");
    EXPECT_EQ(answer.data[1]["distribution_strategy"], "open");
    // Texts from the service match by exact case, so "Windows" is unknown and stays as sent, while
    // "macOS" is known and becomes "macos". Input is treated differently: there "Windows" is
    // accepted in any case, and an unknown platform is left out of the request instead of being
    // passed on.
    EXPECT_EQ(answer.data[1]["platforms"], json::parse(R"(["Windows", "freebsd", "macos"])"));
    EXPECT_EQ(answer.data[2].dump(), kProductRecord);
}

// --- deletion answers -------------------------------------------------------------------------

class ProductDeletionAnswer : public ProductProcedures,
                              public testing::WithParamInterface<DeletionAnswer> {};

// Only the status of the DELETE answer decides the outcome. Its body may be missing, may hold a
// product or may not be JSON at all, and the result is the same.
TEST_P(ProductDeletionAnswer, AnySuccessStatusDeletes) {
    // The answers are used in order, so the first belongs to the fetch and the second to the
    // DELETE. The first must be a readable product, because the DELETE takes its id from it.
    server.respond_sequence({{.body = single(kProduct)}, GetParam().response});
    auto answer = call(Mutation, "delete_product", R"("p-1")"_json);
    ASSERT_TRUE(answer.ok) << answer.code << " " << answer.message;
    // The result is null even in the row where the service sends back the whole deleted product.
    EXPECT_EQ(answer.data, json(nullptr));
}

// The rows cover statuses 200, 202 and 204. Code that tried to parse the answer would break on the
// empty body of "OkWithoutBody" and on the word "accepted", which is sent as plain text.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ProductDeletionAnswer,
    testing::Values(DeletionAnswer{"NoContent", {.status = 204}},
                    DeletionAnswer{"OkWithoutBody", {.status = 200}},
                    DeletionAnswer{"OkWithSpacedNull", {.status = 200, .body = " null "}},
                    DeletionAnswer{"OkWithTheRecord", {.status = 200, .body = single(kProduct)}},
                    DeletionAnswer{
                        "AcceptedWithPlainText",
                        {.status = 202, .body = "accepted", .content_type = "text/plain"}}),
    [](const auto& info) { return info.param.name; });

// --- failures ---------------------------------------------------------------------------------

class ProductFailures : public ProductProcedures,
                        public testing::WithParamInterface<FailureCase> {};

// A row gives the input, the service's answers in order, then the expected code, message and
// number of requests. The number shows where the call stopped: 0 when the input does not decode, 1
// when the first request fails, 2 when the fetch works and the change fails. The message agrees
// with it: for update and delete, "Failed to find product" belongs to the fetch and "Failed to
// update product" or "Failed to delete product" to the second request.
TEST_P(ProductFailures, ReportTheFailedStep) {
    // The service's status is not simply passed through. 404 stays 404 and 422 becomes 400, while
    // 429 and 503 both become 500. An answer with a success status that cannot be read as a
    // product is also reported as 500.
    test_support::check_failure(router, server, GetParam());
}

// These answers are built during static initialization. This one reads kProduct, so it must stay
// below it in the file, because objects in one file are initialized in the order they are defined.
const CannedResponse kFound{.body = single(kProduct)};
// The code and the detail come back joined at the end of the message, here as "NOT_FOUND: gone".
const CannedResponse kNotFound = error_answer(404, "NOT_FOUND", "gone");
// The service's 422 reaches the caller as 400, with the text "API Error VALUE_INVALID: bad value".
const CannedResponse kInvalid = error_answer(422, "VALUE_INVALID", "bad value");

// Returns a copy of kProduct that lacks one attribute, named as the service spells it. Erasing a
// key that is not there does nothing, so a misspelt name would give back a complete product and
// the case would no longer test anything.
json without(std::string attribute) {
    json resource = kProduct;
    resource["attributes"].erase(attribute);
    return resource;
}

// Returns a copy of kProduct with one attribute replaced, or added if it was not there. The name
// is the service's spelling, such as "distributionStrategy", not the record's
// "distribution_strategy".
json with(std::string attribute, json value) {
    json resource = kProduct;
    resource["attributes"][attribute] = std::move(value);
    return resource;
}

// A product that does not fully read never hides the others: an odd optional attribute reads
// as unset in that product alone; a product without its name is left out and counted.
TEST_F(ProductProcedures, ListShowsWhatEachProductReads) {
    // The last text of a case is the record key expected to be unset, in the record's spelling. It
    // is empty for the product without a name, since that one has no record to look into. This
    // leniency belongs to lists: a single product that lacks a required attribute such as
    // "created" makes get_product fail with 500.
    const std::vector<test_support::PartlyReadCase> cases{
        {"NumericStrategy", with("distributionStrategy", 1), "distribution_strategy"},
        {"PlatformsNotAList", with("platforms", "web"), "platforms"},
        {"MetadataNotAnObject", with("metadata", json::array()), "metadata"},
        {"WithoutName", without("name"), ""},
    };
    // The cases share one server and router and run one after another. The expected record is
    // parsed from its text because this check takes it as JSON, so a single key in it can differ.
    for (const auto& c : cases)
        test_support::check_partly_read(router, server, "list_products", kProduct,
                                        json::parse(kProductRecord), c);
}

// Numbers are decoded strictly: -1, 1.5, the text "20" and even 20.0 are refused, and so is
// 4294967296, one more than an unsigned 32-bit number can hold. An update needs exactly two
// elements, an id text and a record, so one or three are refused. An empty id is still a text, so
// it decodes and is sent. When a failed answer has a JSON body without the usual errors, the
// message quotes it re-dumped with sorted keys: {"b": 1, "a": 2} appears as {"a":2,"b":1}.
INSTANTIATE_TEST_SUITE_P(
    Steps, ProductFailures,
    testing::Values(
        FailureCase{"ListRateLimited",
                    Query,
                    "list_products",
                    "null"_json,
                    {{.status = 429, .body = R"({"errors": []})"}},
                    500,
                    "Failed to fetch products: Rate limit exceeded",
                    1},
        FailureCase{"GetNotFound",
                    Query,
                    "get_product",
                    R"("p-1")"_json,
                    {kNotFound},
                    404,
                    "Failed to fetch product: Resource not found NOT_FOUND: gone",
                    1},
        FailureCase{"GetAnsweredWithAList",
                    Query,
                    "get_product",
                    R"("")"_json,
                    {{.body = listing(json::array({kProduct}))}},
                    500,
                    "Failed to fetch product: JSON error: ...",
                    1},
        FailureCase{"GetWithoutCreated",
                    Query,
                    "get_product",
                    R"("p-1")"_json,
                    {{.body = single(without("created"))}},
                    500,
                    "Failed to fetch product: JSON error: ...",
                    1},
        FailureCase{"CreateRefused",
                    Mutation,
                    "create_product",
                    R"({"name": "x", "code": ""})"_json,
                    {kInvalid},
                    400,
                    "Failed to create product: API Error VALUE_INVALID: bad value",
                    1},
        FailureCase{"UpdateFetchNotFound",
                    Mutation,
                    "update_product",
                    R"(["p-1", {}])"_json,
                    {kNotFound},
                    404,
                    "Failed to find product: Resource not found NOT_FOUND: gone",
                    1},
        FailureCase{"UpdateRefused",
                    Mutation,
                    "update_product",
                    R"(["p-1", {}])"_json,
                    {kFound, kInvalid},
                    400,
                    "Failed to update product: API Error VALUE_INVALID: bad value",
                    2},
        FailureCase{"UpdateAnswerUnreadable",
                    Mutation,
                    "update_product",
                    R"(["p-1", {}])"_json,
                    {kFound, {.body = single(without("updated"))}},
                    500,
                    "Failed to update product: JSON error: ...",
                    2},
        FailureCase{"DeleteFetchNotFound",
                    Mutation,
                    "delete_product",
                    R"("p-1")"_json,
                    {kNotFound},
                    404,
                    "Failed to find product: Resource not found NOT_FOUND: gone",
                    1},
        FailureCase{"DeleteNotFound",
                    Mutation,
                    "delete_product",
                    R"("p-1")"_json,
                    {kFound, kNotFound},
                    404,
                    "Failed to delete product: Resource not found NOT_FOUND: gone",
                    2},
        FailureCase{"DeleteServiceDown",
                    Mutation,
                    "delete_product",
                    R"("p-1")"_json,
                    {kFound, {.status = 503, .body = R"({"b": 1, "a": 2})"}},
                    500,
                    R"(Failed to delete product: API Error 503 Service Unavailable: )"
                    R"(Unknown error (body: {"a":2,"b":1}))",
                    2},
        // Inputs that do not decode never reach the service.
        FailureCase{
            "GetNumber", Query, "get_product", "42"_json, {}, 400, test_support::kBadInput, 0},
        FailureCase{
            "GetNull", Query, "get_product", "null"_json, {}, 400, test_support::kBadInput, 0},
        FailureCase{"GetObject",
                    Query,
                    "get_product",
                    R"({"id": "p"})"_json,
                    {},
                    400,
                    test_support::kBadInput,
                    0},
        FailureCase{"DeleteArray",
                    Mutation,
                    "delete_product",
                    R"(["p"])"_json,
                    {},
                    400,
                    test_support::kBadInput,
                    0},
        FailureCase{"ListNegativePageSize",
                    Query,
                    "list_products",
                    R"({"page_size": -1})"_json,
                    {},
                    400,
                    test_support::kBadInput,
                    0},
        FailureCase{"ListFractionLimit",
                    Query,
                    "list_products",
                    R"({"limit": 1.5})"_json,
                    {},
                    400,
                    test_support::kBadInput,
                    0},
        FailureCase{"ListWholeFloatLimit",
                    Query,
                    "list_products",
                    R"({"limit": 20.0})"_json,
                    {},
                    400,
                    test_support::kBadInput,
                    0},
        FailureCase{"ListDigitsAsText",
                    Query,
                    "list_products",
                    R"({"limit": "20"})"_json,
                    {},
                    400,
                    test_support::kBadInput,
                    0},
        FailureCase{"ListBeyond32Bits",
                    Query,
                    "list_products",
                    R"({"limit": 4294967296})"_json,
                    {},
                    400,
                    test_support::kBadInput,
                    0},
        FailureCase{"ListShortArray",
                    Query,
                    "list_products",
                    "[20, 20]"_json,
                    {},
                    400,
                    test_support::kBadInput,
                    0},
        FailureCase{"CreateNull",
                    Mutation,
                    "create_product",
                    "null"_json,
                    {},
                    400,
                    test_support::kBadInput,
                    0},
        FailureCase{"CreateWithoutCode",
                    Mutation,
                    "create_product",
                    R"({"name": "x"})"_json,
                    {},
                    400,
                    test_support::kBadInput,
                    0},
        FailureCase{"CreateWithoutName",
                    Mutation,
                    "create_product",
                    R"({"code": ""})"_json,
                    {},
                    400,
                    test_support::kBadInput,
                    0},
        FailureCase{"CreateMetadataArray",
                    Mutation,
                    "create_product",
                    R"({"name": "x", "code": "", "metadata": []})"_json,
                    {},
                    400,
                    test_support::kBadInput,
                    0},
        FailureCase{"CreatePlatformsText",
                    Mutation,
                    "create_product",
                    R"({"name": "x", "code": "", "platforms": "web"})"_json,
                    {},
                    400,
                    test_support::kBadInput,
                    0},
        FailureCase{"CreatePlatformNumber",
                    Mutation,
                    "create_product",
                    R"({"name": "x", "code": "", "platforms": [1]})"_json,
                    {},
                    400,
                    test_support::kBadInput,
                    0},
        FailureCase{"CreateShortArray",
                    Mutation,
                    "create_product",
                    [] {
                        // The lambda runs on the spot, because the array has to be changed before
                        // it can serve as the row's input. Name and code are both filled in, so
                        // the array starts out as a valid positional input.
                        json in = positional<api::records::CreateProductRequestDto>(
                            {{"name", "x"}, {"code", ""}});
                        // Removing the last element leaves the array one place short. The
                        // positional form needs a place for every member, even an unset one, so
                        // the input is refused before any request is made. The subtraction relies
                        // on the array not being empty.
                        in.erase(in.size() - 1);
                        return in;
                    }(),
                    {},
                    400,
                    test_support::kBadInput,
                    0},
        FailureCase{"UpdateObject",
                    Mutation,
                    "update_product",
                    R"({"id": "p", "name": "x"})"_json,
                    {},
                    400,
                    test_support::kBadInput,
                    0},
        FailureCase{"UpdateIdOnly",
                    Mutation,
                    "update_product",
                    R"(["p"])"_json,
                    {},
                    400,
                    test_support::kBadInput,
                    0},
        FailureCase{"UpdateNumberId",
                    Mutation,
                    "update_product",
                    "[1, {}]"_json,
                    {},
                    400,
                    test_support::kBadInput,
                    0},
        FailureCase{"UpdateThreeElements",
                    Mutation,
                    "update_product",
                    R"(["p", {}, {}])"_json,
                    {},
                    400,
                    test_support::kBadInput,
                    0},
        FailureCase{"UpdateTextRecord",
                    Mutation,
                    "update_product",
                    R"(["p", "x"])"_json,
                    {},
                    400,
                    test_support::kBadInput,
                    0},
        FailureCase{"UpdateUrlNumber",
                    Mutation,
                    "update_product",
                    R"(["p", {"url": 5}])"_json,
                    {},
                    400,
                    test_support::kBadInput,
                    0}),
    [](const auto& info) { return info.param.name; });

}  // namespace
