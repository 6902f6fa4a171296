#pragma once
#include "shell/plugin.hpp"

namespace plugins::updater {

/// The updater plug-in "updater" with its default settings. Its endpoint and public key are the
/// "updater" entry of the configuration's plug-in settings. The page is granted none of its
/// commands.
shell::Plugin init();

}  // namespace plugins::updater
