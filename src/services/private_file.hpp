#pragma once
// Whole-file replacement that a crash cannot tear: the bytes go to a temporary file in the same
// folder (mode 0600, named ".<name>.XXXXXX"), are flushed to disk, and the temporary file is
// renamed over the target. A writer killed part-way leaves its temporary file behind; the owner of
// the target removes those when it opens it.
// Thread: any; concurrent writers of one path must be serialised by the caller.

#include <filesystem>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace services {

/// Fails with the operating system's error text; the old file is then untouched.
tl::expected<void, std::string> replace_file(const std::filesystem::path& target,
                                             std::string_view bytes);

/// Removes the temporary files that killed writers of target left beside it. A file that a live
/// writer (of any process) still holds is left alone. Best effort: a file that cannot be removed
/// stays, and the next open tries again.
void remove_stale_temporaries(const std::filesystem::path& target);

}  // namespace services
