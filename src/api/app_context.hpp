#pragma once
#include "shell/app_handle.hpp"

namespace api {
/// What every procedure receives: the application handle, services looked up by type.
using AppContext = shell::AppHandle;
}  // namespace api
