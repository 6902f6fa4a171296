#!/usr/bin/env bash
# The owner choice of the license form against 10,000 users behind a service that takes 300 ms an
# answer: the time to offer the last listed user once its whole e-mail address is in the search,
# and the requests that took. Needs a display (scripts/bench.sh).
set -euo pipefail
build="${QUORLAN_BUILD_DIR:?QUORLAN_BUILD_DIR names the build folder}"
QUORLAN_EXECUTABLE="$build/quorlan-loopback" QUORLAN_FAKE_KEYGEN="$build/tests/fake-keygen" \
  QUORLAN_TEST_KEYS="$build/test-keys" no_proxy="127.0.0.1,localhost,::1" \
  exec node "$(dirname "${BASH_SOURCE[0]}")/user_by_email.mjs"
