#pragma once
#include "shell/plugin.hpp"

namespace plugins::mixpanel {
/// The analytics plug-in "mixpanel" with its track command.
shell::Plugin init();
}  // namespace plugins::mixpanel
