#pragma once
// Verification of minisign signatures (Ed25519; pure or BLAKE2b-512 prehashed), including the
// trusted comment's global signature.

#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace services::minisign {

/// public_key_file: the text of a public-key file (an untrusted comment line and the key line).
/// signature_file: the text of a .minisig file. Fails with a reason when anything does not match.
tl::expected<void, std::string> verify(std::string_view public_key_file,
                                       std::string_view signature_file, std::string_view data);

}  // namespace services::minisign
