#pragma once
// The shell plug-in "updater". The engine it names lives in services (the start-up update check
// uses it too); the names stay reachable here for the plug-in's callers.

#include "core/plugin.hpp"
#include "services/update_engine.hpp"

namespace plugins::updater {

using services::updater::ChunkCallback;
using services::updater::configured_settings;
using services::updater::InstallCallbacks;
using services::updater::is_newer_version;
using services::updater::Settings;
using services::updater::Update;
using services::updater::Updater;

/// The shell plug-in "updater"; its commands are not granted to the page.
core::Plugin plugin();

}  // namespace plugins::updater
