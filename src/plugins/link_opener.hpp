#pragma once
#include "core/plugin.hpp"

namespace plugins::link_opener {

/// The link opener "opener": its page script hands clicks on external web links to the command
/// "open_url", which opens http and https addresses allowed by the opener's URL scope with the
/// system's default handler (never a shell).
core::Plugin init();

}  // namespace plugins::link_opener
