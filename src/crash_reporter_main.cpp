/*
 * Forbids core dumps before any crash data arrives, then returns run_helper's exit code.
 */
#include <string>
#include <vector>

#include "crash/crash_reporter.hpp"
#include "platform/core_dumps.hpp"

int main(int argc, char** argv) {
    platform::forbid_core_dumps();
    return crash::run_helper(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}
