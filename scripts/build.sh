#!/usr/bin/env bash
# Builds the interface into ui/dist and the host (with its tests) into build/.
# Extra arguments go to CMake's configure step.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QUORLAN_BUILD_DIR:-$here/build}"

if [ -f "$here/ui/package.json" ]; then
  (cd "$here/ui" && npm run --silent build)
fi
cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build_dir" -j "$(nproc)"
