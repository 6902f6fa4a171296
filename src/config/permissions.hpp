#pragma once
// The main window's command permissions, resolved from the permission manifests of the shell's
// command groups and of the plug-ins.

#include <string>
#include <vector>

#include "shell/command_permissions.hpp"

namespace config {

/// One namespace's permissions: "allow-<command>" and "deny-<command>" for each command (hyphens
/// for underscores), plus named scope permissions, and the ordered default set.
struct PermissionManifest {
    std::string ns;  // "core:window", "opener", ...
    std::vector<std::string> commands;
    std::vector<std::string> default_set;
    /// Scope permissions by name: URL patterns they add to the namespace's allow list.
    std::vector<std::pair<std::string, std::vector<std::string>>> url_scopes;
};

struct Capability {
    std::vector<std::string> windows;
    shell::OriginKind origin = shell::OriginKind::Local;
    std::vector<std::string> permissions;
};

const std::vector<PermissionManifest>& permission_manifests();

/// The main window's capability: window "main", local pages only, and its permission sets.
const Capability& main_window_capability();

/// Expands ":default" sets and turns every allow permission into a grant of its command key
/// ("plugin:<namespace without core:>|<command>"), deny permissions into denials, and scope
/// permissions into their namespace's URL scope.
shell::CommandAllowList resolve_permissions(const std::vector<PermissionManifest>& manifests,
                                            const Capability& capability);

}  // namespace config
