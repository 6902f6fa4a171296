#pragma once
// The installation's identifier, the source of the settings key.
// Thread: any.

#include <filesystem>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace services {

/// /etc/machine-id, then /var/lib/dbus/machine-id.
const std::vector<std::filesystem::path>& machine_id_files();

/// The trimmed text of the first candidate file that can be opened. Fails when none can be
/// opened (the first one's error text) or when the text is empty: a key derived from an empty
/// text would be the same on every such machine.
tl::expected<std::string, std::string> read_machine_id(
    const std::vector<std::filesystem::path>& candidates = machine_id_files());

}  // namespace services
