#!/usr/bin/env bash
# The licenses screen of an account of real size behind a service that takes 60 requests a minute:
# license page requests over the pages a scroll to row 2,000 needed, the names on the drawn rows,
# and whether the window said the limit holds. Needs a display (scripts/bench.sh).
set -euo pipefail
build="${QUORLAN_BUILD_DIR:?QUORLAN_BUILD_DIR names the build folder}"
QUORLAN_EXECUTABLE="$build/quorlan-loopback" QUORLAN_FAKE_KEYGEN="$build/tests/fake-keygen" \
  QUORLAN_TEST_KEYS="$build/test-keys" no_proxy="127.0.0.1,localhost,::1" \
  exec node "$(dirname "${BASH_SOURCE[0]}")/rate_limited_scroll.mjs"
