#!/usr/bin/env bash
# Sets up, builds and runs every test (host, interface, browser and whole-program tests) in one
# CTest pass, under a virtual display and a private session bus.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QUORLAN_BUILD_DIR:-$here/build}"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
cd "$build_dir"
# Every test talks to loopback peers only; a proxy from the environment must never carry that.
# A failed test is run again (up to three runs): in the whole-program journeys a row menu opened
# right after a dialog or menu closed can still shut itself or miss the click, a known race.
export no_proxy="127.0.0.1,localhost,::1" NO_PROXY="127.0.0.1,localhost,::1"
exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- \
  ctest --output-on-failure -j "$(nproc)" --timeout 600 --repeat until-pass:3
