/*
 * Forbids core dumps first, then hands the command line to run.
 */
#include "lib.hpp"
#include "platform/core_dumps.hpp"

int main(int argc, char** argv) {
    platform::forbid_core_dumps();
    run(argc, argv);
}
