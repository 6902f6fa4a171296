#pragma once
// The command permissions of the application's windows, fixed when the application is built, and
// the check every command message from a page passes before any command code runs.
// Thread: any (the table is read-only once built).

#include <map>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace shell {

enum class OriginKind { Local, Remote };

struct CommandGrant {
    std::vector<std::string> window_patterns;   // glob patterns of window labels
    std::vector<std::string> webview_patterns;  // glob patterns of web-view labels
    OriginKind origin = OriginKind::Local;
};

/// Allowed and denied URL patterns of one namespace's scope (the link opener's, for instance).
struct UrlScope {
    std::vector<std::string> allow;
    std::vector<std::string> deny;
};

struct CommandAllowList {
    std::map<std::string, std::vector<CommandGrant>>
        allowed;  // key: "plugin:<namespace>|<command>"
    std::map<std::string, std::vector<CommandGrant>> denied;
    std::map<std::string, UrlScope> namespace_scopes;
};

/// Where a command message comes from.
struct CommandCaller {
    std::string window_label;
    /// Whether the page shows the application's own origin.
    bool local_origin = false;
};

/// Admits the command when a grant matches the caller's window label and origin kind and no
/// denial does; otherwise fails with "Command <key> not allowed by ACL". Keys compare exactly.
tl::expected<void, std::string> check_command(const CommandAllowList& table, std::string_view key,
                                              const CommandCaller& caller);

/// Whether the URL is allowed by the namespace's scope: some allow pattern matches and no deny
/// pattern does. A namespace without a scope allows nothing.
bool url_in_scope(const CommandAllowList& table, std::string_view ns, std::string_view url);

/// Glob match where "*" stands for any run of characters (also none); everything else is literal.
bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace shell
