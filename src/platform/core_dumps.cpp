#include "platform/core_dumps.hpp"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace platform {

void forbid_core_dumps() {
    // Neither call can fail for a process lowering its own limits.
    const rlimit none{.rlim_cur = 0, .rlim_max = 0};
    ::setrlimit(RLIMIT_CORE, &none);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace platform
