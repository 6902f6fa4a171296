#!/usr/bin/env bash
# The real program against a loopback service whose answers never end (see endless_answer.mjs):
# the program's peak memory and what the service sent before the program closed each answer.
# Needs the loopback build, node and WebKitWebDriver, under a display (scripts/bench.sh provides
# one). Prints figures and asserts nothing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${QUORLAN_BUILD_DIR:?QUORLAN_BUILD_DIR names the build folder}"
for tool in node WebKitWebDriver; do
  command -v "$tool" >/dev/null || { echo "endless_answer: $tool is not installed" >&2; exit 1; }
done
[ -x "$build/quorlan-loopback" ] || { echo "endless_answer: $build/quorlan-loopback is not built" >&2; exit 1; }
export no_proxy="127.0.0.1,localhost,::1" NO_PROXY="127.0.0.1,localhost,::1"
QUORLAN_EXECUTABLE="$build/quorlan-loopback" node "$here/endless_answer.mjs"
