/*
 * Hands functions to GLib's default main context as heap copies, with one atomic flag that turns
 * new and already queued work into nothing once the loop has quit.
 */
#include "shell/main_thread.hpp"

#include <glib.h>

#include <atomic>

namespace shell {
namespace {

std::atomic<bool> g_quit{false};

gboolean run_posted(gpointer data) {
    // Tested again because the loop may quit between posting and running; free_posted still
    // deletes the function then.
    if (!g_quit.load()) (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

void free_posted(gpointer data) {
    delete static_cast<std::function<void()>*>(data);
}

}  // namespace

void post_to_main(std::function<void()> fn) {
    if (g_quit.load() || !fn) return;
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, &run_posted,
                               new std::function<void()>(std::move(fn)), &free_posted);
}

bool main_loop_quit() {
    return g_quit.load();
}

void mark_main_loop_quit() {
    g_quit.store(true);
}

}  // namespace shell
