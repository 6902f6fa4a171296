#!/usr/bin/env bash
# Fails, naming each include, when a host source includes a layer above its own. Layers from the
# bottom: text and platform; the GTK-free shell pieces the core is written against; http; keygen;
# json; logging; services; api; shell; plugins; config; lib (run()). The core library (up to api)
# does not link GTK, so a GTK include there fails to build already; this keeps the folders in order.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

shell_core="shell/app_handle.hpp shell/event_bridge.hpp shell/state_registry.hpp"
shell_core+=" shell/plugin.hpp shell/task_runtime.hpp shell/task_runtime.cpp"

rank_of() {  # path relative to the repository root, or an include path
  local p="${1#src/}"
  case " $shell_core " in *" $p "*) echo 1; return ;; esac
  case "$p" in
    text/* | platform/*) echo 0 ;;
    http/*) echo 2 ;;
    keygen/*) echo 3 ;;
    json/*) echo 4 ;;
    logging/*) echo 5 ;;
    services/*) echo 6 ;;
    api/*) echo 7 ;;
    shell/*) echo 8 ;;
    plugins/*) echo 9 ;;
    config/*) echo 10 ;;
    lib.hpp | lib.cpp | main.cpp | crash_reporter_main.cpp) echo 11 ;;
    *) echo "" ;;  # generated headers and the folder's own files
  esac
}

status=0
while IFS= read -r file; do
  from=$(rank_of "$file")
  [ -n "$from" ] || continue
  while IFS= read -r line; do
    [[ "$line" =~ \"([^\"]*)\" ]] || continue
    inc="${BASH_REMATCH[1]}"
    to=$(rank_of "$inc")
    if [ -n "$to" ] && [ "$to" -gt "$from" ]; then
      echo "$file:${line%%:*}: includes $inc, a layer above its own"
      status=1
    fi
  done < <(grep -n '^#include "' "$file" || true)
done < <(git ls-files 'src/*.cpp' 'src/*.hpp' 'config/*.cpp' 'config/*.hpp' 2>/dev/null ||
  find src config -name '*.cpp' -o -name '*.hpp')
exit $status
