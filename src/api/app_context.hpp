#pragma once
#include "core/app_handle.hpp"

namespace api {
/// What every procedure receives: the application handle, services looked up by type.
using AppContext = core::AppHandle;
}  // namespace api
