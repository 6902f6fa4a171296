#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" -DQUORLAN_BUILD_TESTS=OFF -DQUORLAN_BUILD_BENCHMARKS=OFF
exec "${QUORLAN_BUILD_DIR:-$here/build}/quorlan"
