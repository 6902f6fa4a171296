#!/usr/bin/env bash
# license.list_licenses over the real bridge against the same request made with curl, in one run
# (see list_licenses.mjs). Needs the loopback build, the fake service, node, curl and
# WebKitWebDriver, under a display (scripts/bench.sh provides one).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${QUORLAN_BUILD_DIR:?QUORLAN_BUILD_DIR names the build folder}"
for tool in node curl WebKitWebDriver; do
  command -v "$tool" >/dev/null || { echo "list_licenses: $tool is not installed" >&2; exit 1; }
done
for file in "$build/quorlan-loopback" "$build/tests/fake-keygen"; do
  [ -x "$file" ] || { echo "list_licenses: $file is not built" >&2; exit 1; }
done
export no_proxy="127.0.0.1,localhost,::1" NO_PROXY="127.0.0.1,localhost,::1"
QUORLAN_EXECUTABLE="$build/quorlan-loopback" QUORLAN_FAKE_KEYGEN="$build/tests/fake-keygen" \
  node "$here/list_licenses.mjs"
