#pragma once
// Whole-file replacement that a crash cannot tear: the bytes go to a temporary file in the same
// folder (mode 0600), are flushed to disk, and the temporary file is renamed over the target.
// Thread: any; concurrent writers of one path must be serialised by the caller.

#include <filesystem>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace services {

/// Fails with the operating system's error text; the old file is then untouched.
tl::expected<void, std::string> replace_file(const std::filesystem::path& target,
                                             std::string_view bytes);

}  // namespace services
