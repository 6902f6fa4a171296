// fake-keygen --port N --token T --account A [--api-version V] [--licenses N] [--policies N]
//             [--users N] [--machines N] [--webhook-endpoints N] [--webhook-events N]
//             [--rate-limit N] [--request-log F] [--mode singleplayer|multiplayer]
//             [--fail-after-apply N] [--answer-delay-ms N]
// The fake licensing service as a program: prints its base URL (the domain of a self-hosted
// account) and serves until it is killed.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fake_keygen/fake_keygen.hpp"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: fake-keygen [--port N] [--token T] [--account A] [--api-version V] "
                 "[--licenses N] [--policies N] [--users N] [--machines N] "
                 "[--webhook-endpoints N] [--webhook-events N] [--rate-limit N] "
                 "[--request-log FILE] [--mode singleplayer|multiplayer] "
                 "[--fail-after-apply N] [--answer-delay-ms N]\n");
    return 2;
}

/// A count from 0 to a million written in decimal digits, or none.
std::optional<std::size_t> count_of(const std::string& value) {
    char* end = nullptr;
    unsigned long long count = std::strtoull(value.c_str(), &end, 10);
    if (value.empty() || value[0] == '-' || *end != '\0' || count > 1000000) return std::nullopt;
    return static_cast<std::size_t>(count);
}

/// The count of records of one kind stored at start that the flag sets, or none.
std::size_t* seeded_count(fake_keygen::Options& options, std::string_view flag) {
    if (flag == "--licenses") return &options.licenses;
    if (flag == "--policies") return &options.policies;
    if (flag == "--users") return &options.users;
    if (flag == "--machines") return &options.machines;
    if (flag == "--webhook-endpoints") return &options.webhook_endpoints;
    if (flag == "--webhook-events") return &options.webhook_events;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    fake_keygen::Options options;
    options.keep_alive = true;
    for (int i = 1; i < argc; ++i) {
        std::string_view flag = argv[i];
        if (i + 1 >= argc) return usage();
        std::string value = argv[++i];
        if (flag == "--port") {
            char* end = nullptr;
            long port = std::strtol(value.c_str(), &end, 10);
            if (*end != '\0' || port < 0 || port > 65535) return usage();
            options.port = static_cast<int>(port);
        } else if (flag == "--token") {
            options.token = value;
        } else if (flag == "--account") {
            options.account = value;
        } else if (flag == "--rate-limit") {
            auto count = count_of(value);
            if (!count) return usage();
            options.rate_limit = *count;
        } else if (flag == "--fail-after-apply") {
            auto count = count_of(value);
            if (!count) return usage();
            options.fail_after_apply = *count;
        } else if (flag == "--answer-delay-ms") {
            auto count = count_of(value);
            if (!count) return usage();
            options.answer_delay_ms = *count;
        } else if (flag == "--request-log") {
            options.request_log = value;
        } else if (flag == "--api-version") {
            options.api_version = value;
        } else if (std::size_t* seeded = seeded_count(options, flag)) {
            auto count = count_of(value);
            if (!count) return usage();
            *seeded = *count;
        } else if (flag == "--mode" && value == "singleplayer") {
            options.mode = fake_keygen::ServiceMode::Singleplayer;
        } else if (flag == "--mode" && value == "multiplayer") {
            options.mode = fake_keygen::ServiceMode::Multiplayer;
        } else {
            return usage();
        }
    }

    // Block the stop signals before the server's threads start, then wait for one here.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    try {
        fake_keygen::FakeKeygen fake(options);
        std::printf("%s\n", fake.base_url().c_str());
        std::fflush(stdout);
        int received = 0;
        sigwait(&stop_signals, &received);
        // Ends at once: a worker waiting on a client's idle kept connection would hold an
        // orderly stop for the keep-alive time, and the fake has nothing to save.
        std::_Exit(0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fake-keygen: %s\n", e.what());
        return 1;
    }
    return 0;
}
