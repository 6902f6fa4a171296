// The host's own work on one page of 100 licenses, stage by stage, from the service's answer
// body to the response frame the page is sent: what license.list_licenses costs beyond the
// HTTP exchange, with the stages it no longer has for comparison (a tree of the JSON library to
// parse into and to write from). Prints figures only; nothing here passes or fails.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "api/handlers/resource_calls.hpp"
#include "api/records/license.hpp"
#include "api/result_text.hpp"
#include "api/wire.hpp"
#include "json/json_document.hpp"
#include "tests/support/library_tree.hpp"

namespace {

using api::records::LicenseResponse;
using nlohmann::json;

// A list document shaped as the service writes one, about 290 KB as the canned service of the
// list_licenses benchmark serves: every attribute, links and relationships.
std::string page_body() {
    // All 100 records share this account id, so the account relationship is the same in each one
    // while the self links still differ by license id.
    const std::string account = "5e3ac3fc-6a46-4a48-a3d6-f2c9de7a1b45";
    json data = json::array();
    for (int i = 0; i < 100; ++i) {
        // The suffix starts at 100000000000 so it keeps twelve digits for each i, giving ids of
        // equal length: i = 7 ends in 100000000007.
        const std::string id = "9373d8ea-330b-483b-85e5-" + std::to_string(100000000000 + i);
        const std::string self = "/v1/accounts/" + account + "/licenses/" + id;
        // A relationship with a target: the type and id pair under data, and a link made from the
        // same two values, so they can't disagree.
        auto related = [&](const char* type, const std::string& to) {
            return json{
                {"data", {{"type", type}, {"id", to}}},
                {"links", {{"related", "/v1/accounts/" + account + "/" + type + "/" + to}}}};
        };
        // A relationship given by link alone, with no data member, so a reader of the page meets
        // both shapes.
        auto linked = [&](const char* name) {
            return json{{"links", {{"related", self + "/" + name}}}};
        };
        // The library turns a braced list into an object when each element is a pair that starts
        // with a string, and into an array otherwise, which is why permissions becomes an array
        // and attributes an object. The values vary with i so that both branches of optional
        // fields are read: expiry is null when i is a multiple of 3 (34 of the 100), and status is
        // EXPIRING when i is a multiple of 5 (20 of them).
        data.push_back(
            {{"id", id},
             {"type", "licenses"},
             {"attributes",
              {{"name", "License " + std::to_string(i)},
               {"key",
                "key/"
                "eyJhY2NvdW50Ijp7ImlkIjoiNWUzYWMzZmMifSwibGljZW5zZSI6eyJpZCI6IjkzNzNkOGVhIn19." +
                    std::to_string(100000 + i)},
               {"expiry", i % 3 ? json("2027-06-30T12:00:00.000Z") : json(nullptr)},
               {"status", i % 5 ? "ACTIVE" : "EXPIRING"},
               {"uses", i},
               {"suspended", false},
               {"scheme", nullptr},
               {"encrypted", false},
               {"strict", false},
               {"floating", true},
               {"protected", i % 2 == 0},
               {"version", "1.7"},
               {"maxMachines", 5},
               {"maxProcesses", nullptr},
               {"maxUsers", nullptr},
               {"maxCores", nullptr},
               {"maxUses", nullptr},
               {"requireHeartbeat", false},
               {"requireCheckIn", false},
               {"lastValidated", "2026-12-15T23:52:01.635Z"},
               {"lastValidatedChecksum", nullptr},
               {"lastValidatedVersion", nullptr},
               {"lastCheckIn", nullptr},
               {"nextCheckIn", nullptr},
               {"lastCheckOut", nullptr},
               {"permissions",
                {"license.read", "license.validate", "machine.create", "machine.delete",
                 "machine.read", "machine.update", "user.read"}},
               {"metadata",
                {{"customer", "customer-" + std::to_string(i) + "@example.com"},
                 {"seat", i},
                 {"plan", "enterprise-annual"},
                 {"region", "eu-central"},
                 {"order", "ORD-2026-" + std::to_string(400000 + i)},
                 {"notes",
                  "Renewed by the reseller; invoice sent to the billing contact on file. Seats "
                  "were raised at the last renewal and the machine limit follows the order; ask "
                  "the account manager before changing either."}}},
               {"created", "2026-12-15T23:52:01.635Z"},
               {"updated", "2026-12-15T23:52:01.635Z"}}},
             {"relationships",
              {{"account", related("accounts", account)},
               {"environment", {{"data", nullptr}, {"links", {{"related", nullptr}}}}},
               {"product", related("products", "2313b7e7-1ea6-4a01-901e-2931de6bbf1e")},
               {"policy", related("policies", "8c3d0d1b-5a4f-4e43-9d3e-8e4b40a1c7f2")},
               {"group", {{"data", nullptr}, {"links", {{"related", self + "/group"}}}}},
               {"owner", {{"data", nullptr}, {"links", {{"related", self + "/owner"}}}}},
               {"users", linked("users")},
               {"machines", linked("machines")},
               {"tokens", linked("tokens")},
               {"entitlements", linked("entitlements")}}},
             {"links", {{"self", self}}}});
    }
    // The count written here and the check in BM_ReadRecords both repeat the loop bound of 100, so
    // the three must change together. dump() without an indent writes compact text.
    return json{{"data", data}, {"links", {{"meta", {{"pages", 1}, {"count", 100}}}}}}.dump();
}

// The page is built on the first call and kept for the rest of the run. Later calls hand out the
// same text by reference, so the benchmarks work on identical input and don't pay for page_body
// again.
const std::string& body() {
    static const std::string text = page_body();
    return text;
}

// Precondition: body() must read as a license list, because the result is dereferenced at once.
// BM_ReadRecords performs the same read with a check.
api::ListResult<LicenseResponse> records() {
    return *api::records::kLicenseDocuments.list(jsonio::JsonDocument::parse(body())->root());
}

// What the host did before it parsed answers in place: the JSON library's whole tree.
void BM_ParseIntoLibraryTree(benchmark::State& state) {
    // DoNotOptimize keeps the unused tree from being optimised away. The tree is a temporary, so
    // destroying it is timed along with building it.
    for (auto _ : state) benchmark::DoNotOptimize(json::parse(body()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body().size()));
}
BENCHMARK(BM_ParseIntoLibraryTree)->Unit(benchmark::kMicrosecond);

// Takes the same text and reports the same units as BM_ParseIntoLibraryTree, so the two results
// can be compared directly.
void BM_ParseAnswerBody(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(jsonio::JsonDocument::parse(body()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body().size()));
}
BENCHMARK(BM_ParseAnswerBody)->Unit(benchmark::kMicrosecond);

void BM_ReadRecords(benchmark::State& state) {
    // Parsed once outside the loop, so only the step from document to records is timed. The
    // document has to outlive the loop that reads from its root.
    const auto document = jsonio::JsonDocument::parse(body());
    for (auto _ : state) {
        auto read = api::records::kLicenseDocuments.list(document->root());
        // The empty result is tested first, so records is not touched after a failed read. The
        // size test catches a page that reads only in part, which would otherwise look like a
        // faster run.
        if (!read || read->records.size() != 100) state.SkipWithError("the page does not read");
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMicrosecond);

// What the host did before it wrote result records straight to text: the JSON library's tree of
// the results, then its text.
void BM_EncodeIntoLibraryTree(benchmark::State& state) {
    // The records are read before timing starts. The conversion by responses_of stays inside the
    // loop here and in BM_WriteResultText, so the difference between the two is the tree and its
    // dump against the direct writer.
    const auto read = records();
    for (auto _ : state) {
        json encoded = test_support::library_tree(
            api::handlers::responses_of<LicenseResponse, LicenseResponse>(read).records);
        benchmark::DoNotOptimize(encoded.dump());
    }
}
BENCHMARK(BM_EncodeIntoLibraryTree)->Unit(benchmark::kMicrosecond);

void BM_WriteResultText(benchmark::State& state) {
    const auto read = records();
    for (auto _ : state) {
        // Held in a named variable so the responses are still alive while their text is written
        // and kept from the optimiser.
        auto responses = api::handlers::responses_of<LicenseResponse, LicenseResponse>(read);
        benchmark::DoNotOptimize(api::write_result_text(responses.records));
    }
}
BENCHMARK(BM_WriteResultText)->Unit(benchmark::kMicrosecond);

void BM_WriteResponseFrame(benchmark::State& state) {
    // The result text is made once, before the loop, so the figure leaves out the encoding that
    // BM_WriteResultText measures.
    const auto text = api::write_result_text(
        api::handlers::responses_of<LicenseResponse, LicenseResponse>(records()).records);
    std::size_t size = 0;
    for (auto _ : state) {
        // Wrapping the finished text as a result value is part of each timed pass, together with
        // writing the frame around it.
        std::string frame = api::write_response(
            {api::RpcRequestId{}, api::RpcResult(api::ResultValue::from_text(text))});
        size = frame.size();
        benchmark::DoNotOptimize(frame);
    }
    // A plain counter, not a rate: it shows the size of the last frame, and each pass builds its
    // frame from the same text and a default request id.
    state.counters["frame_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_WriteResponseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
