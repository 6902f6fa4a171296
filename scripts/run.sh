#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
# The same build as the tests, so that both commands share one build folder and the fake
# licensing service is there to try the program with.
"$here/scripts/build.sh"
exec "${QUORLAN_BUILD_DIR:-$here/build}/quorlan"
