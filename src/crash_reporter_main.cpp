#include <string>
#include <vector>

#include "platform/core_dumps.hpp"
#include "plugins/crash_reporter.hpp"

int main(int argc, char** argv) {
    platform::forbid_core_dumps();
    return plugins::crash_reporter::run_helper(
        std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}
