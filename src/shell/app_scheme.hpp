#pragma once
// The "app" URI scheme: every request to the application origin is answered from the asset
// table. Thread: main only; register before the first web view exists.

#include "shell/asset_table.hpp"

typedef struct _WebKitWebContext WebKitWebContext;

namespace shell {

/// The table must outlive the context.
void register_app_scheme(WebKitWebContext* context, const AssetTable* assets);

}  // namespace shell
