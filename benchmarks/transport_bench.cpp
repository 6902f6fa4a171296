// The procedure transport's own cost and its concurrency, measured in process: a payload goes in
// through the event bridge, is read, queued, run on a task of its own, and its answer is emitted.
// Prints figures only; nothing here passes or fails.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/rpc_transport.hpp"
#include "api/wire.hpp"
#include "tests/support/recording_event_bridge.hpp"

namespace {

using Clock = std::chrono::steady_clock;

api::Result<bool> ping(const api::AppContext&) {
    return true;
}

api::Result<bool> wait_200ms(const api::AppContext&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return true;
}

struct Transport {
    std::shared_ptr<test_support::RecordingEventBridge> bridge =
        std::make_shared<test_support::RecordingEventBridge>();
    core::AppHandle app{.events = bridge, .exit = {}};

    Transport() {
        auto router = std::make_shared<api::RpcRouter>();
        router->query<jsonio::NoInput>("bench.ping", &ping);
        router->query<jsonio::NoInput>("bench.wait_200ms", &wait_200ms);
        auto plugin = api::RpcTransport::plugin(router);
        if (!plugin.setup(app)) std::abort();
    }

    void send(const std::string& payload) { bridge->deliver(api::kRequestEvent, payload); }
};

Transport& transport() {
    static Transport instance;
    return instance;
}

std::string request(int id, const char* path) {
    return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
           R"(,"method":"query","params":{"path":")" + path + R"("}})";
}

// One trivial procedure, start to answer. The median of single calls is reported as median_us.
void BM_TrivialProcedureRoundTrip(benchmark::State& state) {
    Transport& t = transport();
    const std::string payload = request(1, "bench.ping");
    std::vector<double> micros;
    micros.reserve(1 << 20);
    for (auto _ : state) {
        t.bridge->clear();
        auto start = Clock::now();
        t.send(payload);
        t.bridge->wait_for(1);
        auto elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        if (micros.size() < micros.capacity()) micros.push_back(elapsed * 1e6);
    }
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
}
BENCHMARK(BM_TrivialProcedureRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same call after a pause of 2 ms, when every thread on its road has parked: the cost of
// an isolated request, wake-ups included.
void BM_TrivialProcedureAfterPause(benchmark::State& state) {
    Transport& t = transport();
    const std::string payload = request(1, "bench.ping");
    std::vector<double> micros;
    for (auto _ : state) {
        t.bridge->clear();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        auto start = Clock::now();
        t.send(payload);
        t.bridge->wait_for(1);
        auto elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
    }
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
}
BENCHMARK(BM_TrivialProcedureAfterPause)
    ->UseManualTime()
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);

// What the event-dispatch thread spends per request: reading the payload and one queue push.
void BM_ListenerReadAndQueue(benchmark::State& state) {
    auto [sender, receiver] = api::make_channel<api::QueuedRequest>();
    const std::string payload =
        R"({"jsonrpc":"2.0","id":17,"method":"mutation","params":{"path":"license.update_license",)"
        R"("input":["4e2c9a3e-1b7f-4c1a-9d7e-0c5f3b2a1d00",{"name":"Site licence","max_machines":5,)"
        R"("metadata":{"seats":[1,2,3],"note":"renewed"}}]}})";
    for (auto _ : state) {
        api::RpcTransport::on_request_event(jsonio::JsonText(payload), {}, sender);
        benchmark::DoNotOptimize(receiver.try_receive());
    }
}
BENCHMARK(BM_ListenerReadAndQueue)->Unit(benchmark::kMicrosecond);

// Reading a request whose input is one object of N members, as a page could send it: the time per
// member stays flat when reading is linear (the ordered object type once made it grow with N).
void BM_ReadWideRequest(benchmark::State& state) {
    const auto members = static_cast<std::size_t>(state.range(0));
    std::string payload = R"({"id":1,"method":"query","params":{"path":"bench.ping","input":{)";
    for (std::size_t i = 0; i < members; ++i) {
        if (i > 0) payload += ',';
        payload += "\"m" + std::to_string(i) + "\":" + std::to_string(i);
    }
    payload += "}}}";
    for (auto _ : state) benchmark::DoNotOptimize(api::read_request(payload));
    state.SetComplexityN(state.range(0));
    state.counters["bytes"] = static_cast<double>(payload.size());
}
BENCHMARK(BM_ReadWideRequest)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// 200 procedures at once whose handlers each wait 200 ms; total_ms is the time until the last
// answer. Under 400 ms means no procedure waited for another.
void BM_TwoHundredWaitingProcedures(benchmark::State& state) {
    Transport& t = transport();
    constexpr int kCount = 200;
    std::vector<std::string> payloads;
    for (int i = 0; i < kCount; ++i) payloads.push_back(request(i, "bench.wait_200ms"));
    double worst_ms = 0;
    for (auto _ : state) {
        t.bridge->clear();
        auto start = Clock::now();
        for (const auto& payload : payloads) t.send(payload);
        auto answered = t.bridge->wait_for(kCount, std::chrono::seconds(60));
        auto elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        worst_ms = std::max(worst_ms, elapsed * 1e3);
        state.counters["answered"] = static_cast<double>(answered.size());
    }
    state.counters["worst_total_ms"] = worst_ms;
}
BENCHMARK(BM_TwoHundredWaitingProcedures)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
