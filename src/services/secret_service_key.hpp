#pragma once
// The user's settings key as the desktop's secret service (libsecret, on the session bus) keeps
// it: one item of the schema "studio.velmoray.quorlan.SettingsKey" in the default collection.
// Thread: any. Blocks its caller, at most for the wait given; meant for start-up only.

#include <chrono>
#include <string>
#include <tl/expected.hpp>

#include "services/settings_cipher.hpp"

namespace services {

/// How long start-up waits for the secret service before it falls back.
inline constexpr std::chrono::milliseconds kSecretServiceWait{5000};

struct SecretServiceKey {
    SettingsKey key;
    bool created = false;  // none was kept before: this one was made and stored now
};

/// What to do when no key is kept yet.
enum class MissingKey {
    Create,  // make and store one
    Fail,    // for a caller that cannot keep others from making one at the same time
};

/// The kept key, or a new random one stored first when there is none (unless told to fail with
/// "no settings key is kept yet"). Never prompts: a locked item or collection is a failure, as
/// are no bus, no secret service, no default collection, a refusal, a malformed stored key and no
/// answer within `wait`. The failure text comes from the bus or the service and never holds key
/// material. Callers that may race to create the key (two starts at once) serialise the call
/// themselves.
tl::expected<SecretServiceKey, std::string> secret_service_settings_key(
    std::chrono::milliseconds wait = kSecretServiceWait, MissingKey missing = MissingKey::Create);

}  // namespace services
