#pragma once

#include <chrono>
#include <thread>

namespace test_support {

// Polls `holds` until it is true or `limit` passes; the limit is for a slow, busy machine, the
// wait ends as soon as the condition holds. Returns the condition's last value.
template <typename Condition>
bool eventually(Condition holds, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= deadline) return holds();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace test_support
