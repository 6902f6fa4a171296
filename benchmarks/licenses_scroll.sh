#!/usr/bin/env bash
# The licenses screen against a service holding 10,000 licenses: its first opening from the
# sidebar against later ones, the web process's CPU per frame while scrolling to row 5,000 beside
# the floor window scrolling a static table (frame intervals beside it), its CPU at rest after
# the scroll, the time to get there, pages loaded, table rows in the page, and the resident memory
# of the main process, the crash-reporter helper and the web process (per loaded row). Needs a
# display (scripts/bench.sh).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${QUORLAN_BUILD_DIR:?QUORLAN_BUILD_DIR names the build folder}"
export QUORLAN_EXECUTABLE="$build/quorlan-loopback"
export QUORLAN_FAKE_KEYGEN="$build/tests/fake-keygen"
export QUORLAN_TEST_KEYS="$build/test-keys"
export no_proxy="127.0.0.1,localhost,::1" NO_PROXY="127.0.0.1,localhost,::1"
exec node "$here/licenses_scroll.mjs"
