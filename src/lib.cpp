#include "lib.hpp"

#include <cstdlib>

#include "api/router.hpp"

// Placeholder until the shell lands.
void run(int, char**) {
    auto router = api::build_router();
    (void)router;
    std::exit(0);
}
