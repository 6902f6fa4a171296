// The host's own work on one page of 100 licenses, stage by stage, from the service's answer
// body to the response frame the page is sent: what license.list_licenses costs beyond the
// HTTP exchange. Prints figures only; nothing here passes or fails.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "api/handlers/resource_calls.hpp"
#include "api/records/license_document.hpp"
#include "api/wire.hpp"

namespace {

using api::records::LicenseRecord;
using api::records::LicenseResponse;
using nlohmann::json;

// A list document shaped as the service writes one: attributes, links and relationships.
std::string page_body() {
    json data = json::array();
    for (int i = 0; i < 100; ++i) {
        const std::string id = "9373d8ea-330b-483b-85e5-" + std::to_string(100000000000 + i);
        auto related = [&](const char* type, const std::string& to) {
            return json{
                {"data", {{"id", to}, {"type", type}}},
                {"links", {{"related", "/v1/accounts/acme/" + std::string(type) + "/" + to}}}};
        };
        data.push_back({{"id", id},
                        {"type", "licenses"},
                        {"attributes",
                         {{"name", "License " + std::to_string(i)},
                          {"key", "3941F3-CB1D45-436D75-" + std::to_string(100000 + i)},
                          {"expiry", nullptr},
                          {"status", "ACTIVE"},
                          {"uses", 0},
                          {"protected", false},
                          {"suspended", false},
                          {"maxMachines", nullptr},
                          {"maxCores", nullptr},
                          {"maxUses", nullptr},
                          {"maxProcesses", nullptr},
                          {"maxUsers", nullptr},
                          {"permissions", {"license.read"}},
                          {"metadata", json::object()},
                          {"created", "2026-12-15T23:52:01.635Z"},
                          {"updated", "2026-12-15T23:52:01.635Z"}}},
                        {"links", {{"self", "/v1/accounts/acme/licenses/" + id}}},
                        {"relationships",
                         {{"account", related("accounts", "acme")},
                          {"product", related("products", "prod-1")},
                          {"policy", related("policies", "pol-1")},
                          {"group", {{"data", nullptr}}},
                          {"owner", {{"data", nullptr}}}}}});
    }
    return json{{"data", data}, {"links", {{"meta", {{"count", 100}}}}}}.dump();
}

const std::string& body() {
    static const std::string text = page_body();
    return text;
}

std::vector<LicenseRecord> records() {
    return *api::records::kLicenseDocuments.list(json::parse(body()));
}

void BM_ParseAnswerBody(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(json::parse(body()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body().size()));
}
BENCHMARK(BM_ParseAnswerBody)->Unit(benchmark::kMicrosecond);

void BM_ReadRecords(benchmark::State& state) {
    const json document = json::parse(body());
    for (auto _ : state) {
        auto read = api::records::kLicenseDocuments.list(document);
        if (!read || read->size() != 100) state.SkipWithError("the page does not read");
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMicrosecond);

void BM_EncodeResults(benchmark::State& state) {
    const auto read = records();
    for (auto _ : state) {
        json encoded(api::handlers::responses_of<LicenseResponse, LicenseRecord>(read));
        benchmark::DoNotOptimize(encoded);
    }
}
BENCHMARK(BM_EncodeResults)->Unit(benchmark::kMicrosecond);

void BM_WriteResponseFrame(benchmark::State& state) {
    const json encoded(api::handlers::responses_of<LicenseResponse, LicenseRecord>(records()));
    std::size_t size = 0;
    for (auto _ : state) {
        std::string frame = api::write_response({api::RpcRequestId{}, api::RpcResult(encoded)});
        size = frame.size();
        benchmark::DoNotOptimize(frame);
    }
    state.counters["frame_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_WriteResponseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
