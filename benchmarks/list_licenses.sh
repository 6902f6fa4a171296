#!/usr/bin/env bash
# license.list_licenses over the real bridge against a kept-connection request plus parse of the
# same document, in one run against a canned loopback service (see list_licenses.mjs). Needs the
# loopback build, node, curl and WebKitWebDriver, under a display (scripts/bench.sh provides one).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${QUORLAN_BUILD_DIR:?QUORLAN_BUILD_DIR names the build folder}"
for tool in node curl WebKitWebDriver; do
  command -v "$tool" >/dev/null || { echo "list_licenses: $tool is not installed" >&2; exit 1; }
done
[ -x "$build/quorlan-loopback" ] || { echo "list_licenses: $build/quorlan-loopback is not built" >&2; exit 1; }
export no_proxy="127.0.0.1,localhost,::1" NO_PROXY="127.0.0.1,localhost,::1"
QUORLAN_EXECUTABLE="$build/quorlan-loopback" node "$here/list_licenses.mjs"
