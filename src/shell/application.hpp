#pragma once
// The application builder and the running application: plug-ins collected in order, their
// set-ups run at build, then the event loop. Thread: main only.

#include <functional>
#include <memory>
#include <string>
#include <tl/expected.hpp>

#include "core/app_handle.hpp"
#include "core/plugin.hpp"
#include "shell/context.hpp"

namespace shell {

/// Runs on the main thread once the windows marked for creation exist (hidden as configured) and
/// before any page message is handled. An error is the display text of the failure.
using SetupHook = std::function<tl::expected<void, std::string>(const core::AppHandle& app)>;

class App {
  public:
    struct Impl;
    explicit App(std::unique_ptr<Impl> impl);
    App(App&&) noexcept;
    ~App();

    /// Claims the application id on the session bus: when another instance holds it, asks that one
    /// to present its main window and ends with exit code 0. Otherwise creates the windows, runs
    /// the setup hook (its failure is fatal) and hands the thread to the event loop; the process
    /// ends with the loop's exit code.
    [[noreturn]] void run();

  private:
    std::unique_ptr<Impl> m_impl;
};

class Builder {
  public:
    Builder& plugin(core::Plugin plugin);
    Builder& setup(SetupHook hook);

    /// Opens the display and runs every plug-in's set-up in registration order. Fails when the
    /// display cannot be opened or a set-up fails.
    tl::expected<App, std::string> build(Context context);

  private:
    std::vector<core::Plugin> m_plugins;
    SetupHook m_setup;
};

}  // namespace shell
