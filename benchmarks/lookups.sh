#!/usr/bin/env bash
# The licenses screen against an account of real size: names unresolved 2 s after a scroll to row
# 5,000 stops, by-id look-ups per row scrolled past, and the web process's memory over three
# returns to the scrolled screen. Needs a display (scripts/bench.sh).
set -euo pipefail
build="${QUORLAN_BUILD_DIR:?QUORLAN_BUILD_DIR names the build folder}"
QUORLAN_EXECUTABLE="$build/quorlan-loopback" QUORLAN_FAKE_KEYGEN="$build/tests/fake-keygen" \
  QUORLAN_TEST_KEYS="$build/test-keys" no_proxy="127.0.0.1,localhost,::1" \
  exec node "$(dirname "${BASH_SOURCE[0]}")/lookups.mjs"
