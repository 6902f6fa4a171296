#pragma once
#include <span>

#include "shell/asset_table.hpp"

namespace config {

/// The interface's files, compressed at build time (generated source; empty without a build of
/// the interface).
std::span<const shell::AssetEntry> embedded_asset_entries();

}  // namespace config
