#pragma once
#include "core/plugin.hpp"

namespace plugins::store {

/// The key-value store plug-in "store" with its default settings. Nothing stores data through it
/// and the page is granted none of its commands.
core::Plugin init();

}  // namespace plugins::store
