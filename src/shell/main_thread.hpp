#pragma once
// The GTK main thread: every GTK and WebKit call happens there.

#include <functional>

namespace shell {

/// Thread: any. Never blocks. Runs fn on the main thread (at once when called there while the
/// loop's context is free); drops fn once the loop has quit.
void post_to_main(std::function<void()> fn);

/// Whether the event loop has quit (posted work is then dropped). Thread: any.
bool main_loop_quit();

/// Marks the loop as quit; called by the shell when its loop ends. Thread: main.
void mark_main_loop_quit();

}  // namespace shell
