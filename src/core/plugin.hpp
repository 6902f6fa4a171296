#pragma once
// Plug-ins: a name, a set-up hook run when the application is built (in registration
// order), commands the page invokes as "plugin:<name>|<command>" (each checked against the main
// window's permissions first) and scripts injected into every page at document start.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <tl/expected.hpp>
#include <vector>

#include "core/app_handle.hpp"

namespace core {

/// A command's answer: a JSON value, or an error text that rejects the page's promise.
using CommandResult = tl::expected<nlohmann::json, std::string>;
using CommandReply = std::function<void(CommandResult)>;

/// Thread: the main thread. A command may answer later from any thread through reply, which must
/// be called exactly once.
using CommandHandler =
    std::function<void(const AppHandle& app, const nlohmann::json& args, CommandReply reply)>;

struct Plugin {
    std::string name;
    /// Thread: the main thread, during the build. An error fails the build (a fatal start-up
    /// error).
    std::function<tl::expected<void, std::string>(const AppHandle& app)> setup;
    std::map<std::string, CommandHandler> commands;
    std::vector<std::string> page_scripts;
};

}  // namespace core
