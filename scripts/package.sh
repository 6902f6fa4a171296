#!/usr/bin/env bash
# Sets up and builds the program, then makes its Debian package in build/package/ (stripped and
# hardened; the dependencies are the library packages the executable links; the packaged program
# leaves updates to apt). Install it with
#   apt install ./build/package/quorlan_<version>_amd64.deb
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QUORLAN_BUILD_DIR:-$here/build}"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" -DQUORLAN_SELF_UPDATE=OFF
cpack --config "$build_dir/CPackConfig.cmake" -B "$build_dir/package"
