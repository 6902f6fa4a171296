#!/usr/bin/env bash
# Fails, naming each include, when a host source includes a layer above its own. Layers from the
# bottom: text and platform; json (the readers, which page events carry as they read them); core
# (the GTK-free application pieces); http; crash (the crash-report client and dump writer, which
# the small helper program is built from); keygen; logging; services; api; shell; plugins; config;
# lib (run()). The core library (up to api) does not link
# GTK, so a GTK include there fails to build already; this keeps the folders in order.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Sets `rank` for a path relative to the repository root, or an include path (no subshell: the
# check runs once per include, on busy machines too).
rank_of() {
  local p="${1#src/}"
  case "$p" in
    text/* | platform/*) rank=0 ;;
    json/*) rank=1 ;;
    core/*) rank=2 ;;
    http/*) rank=3 ;;
    crash/*) rank=4 ;;
    keygen/*) rank=5 ;;
    logging/*) rank=6 ;;
    services/*) rank=7 ;;
    api/*) rank=8 ;;
    shell/*) rank=9 ;;
    plugins/*) rank=10 ;;
    config/*) rank=11 ;;
    lib.hpp | lib.cpp | main.cpp | crash_reporter_main.cpp) rank=12 ;;
    *) rank="" ;;  # generated headers and the folder's own files
  esac
}

mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.hpp' 2>/dev/null ||
  find src -name '*.cpp' -o -name '*.hpp')
status=0
# One grep for every file: lines read "<file>:<line>:#include \"<path>\"".
while IFS= read -r hit; do
  file="${hit%%:*}"
  rest="${hit#*:}"
  [[ "$rest" =~ \"([^\"]*)\" ]] || continue
  inc="${BASH_REMATCH[1]}"
  rank_of "$file"
  from="$rank"
  [ -n "$from" ] || continue
  rank_of "$inc"
  if [ -n "$rank" ] && [ "$rank" -gt "$from" ]; then
    echo "$file:${rest%%:*}: includes $inc, a layer above its own"
    status=1
  fi
done < <(grep -Hn '^#include "' "${files[@]}" || true)
exit $status
