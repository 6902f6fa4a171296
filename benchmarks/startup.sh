#!/usr/bin/env bash
# Start-up time and idle memory of the real program, without a WebDriver: medians of 10 starts of
# $QUORLAN_BUILD_DIR/quorlan-loopback (every service on loopback, so nothing leaves the machine),
# each with private XDG folders, interleaved with starts of the floor window
# ($QUORLAN_BUILD_DIR/benchmarks/floor-window). Needs the display and session bus that
# scripts/bench.sh provides. Prints figures and asserts nothing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
executable="${QUORLAN_BUILD_DIR:?set QUORLAN_BUILD_DIR to the build folder}/quorlan-loopback"
[ -x "$executable" ] || { echo "startup: no $executable" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "startup: no display (run under scripts/bench.sh)" >&2; exit 1; }
exec node "$here/startup.mjs" "$executable"
