/*
 * Runs the context's construction on a separate pthread and hands the result back through a struct
 * on the caller's stack. The caller joins before it reads the struct, so no lock is needed.
 */
#include "config/context_thread.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "config/context.hpp"
#include "platform/fatal.hpp"

namespace {

constexpr std::size_t kContextStackSize = 0x800000;

struct ThreadResult {
    std::optional<shell::Context> context;
};

void* context_thread_main(void* data) {
    pthread_setname_np(pthread_self(), "shell-context");
    auto* result = static_cast<ThreadResult*>(data);
    try {
        result->context = config::context_creation_thread_body();
    } catch (...) {
        // An exception must not leave a thread's start routine, as that would terminate the
        // process here. The empty optional carries the failure to the joining thread.
        result->context.reset();
    }
    return nullptr;
}

}  // namespace

shell::Context build_context_on_own_thread() {
    ThreadResult result;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kContextStackSize);
    pthread_t thread;
    const int started = pthread_create(&thread, &attributes, &context_thread_main, &result);
    pthread_attr_destroy(&attributes);
    if (started != 0) fatal_error("unable to create thread with 8MiB stack");
    pthread_join(thread, nullptr);
    if (!result.context) {
        std::fputs("the generated application context panicked during creation\n", stderr);
        // _Exit runs no destructors or exit handlers and need not flush streams, so the line is
        // flushed first.
        std::fflush(stderr);
        std::_Exit(kFatalExitCode);
    }
    return std::move(*result.context);
}
