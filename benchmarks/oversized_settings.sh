#!/usr/bin/env bash
# The settings store's start with a 2 GiB sparse settings.dat, as the program's own start-up code
# in the store probe runs it (no secret service: the machine key): wall time and peak memory of
# one start, which moves the file aside. Prints figures and asserts nothing.
set -euo pipefail
build="${QUORLAN_BUILD_DIR:?QUORLAN_BUILD_DIR names the build folder}"
probe="$build/tests/store-probe"
[ -x "$probe" ] || { echo "oversized_settings: $probe is not built" >&2; exit 1; }
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
app="$root/data/studio.velmoray.quorlan"
mkdir -p -m 700 "$root/data" "$app"
truncate -s 2G "$app/settings.dat"
figures="$(env HOME="$root" XDG_DATA_HOME="$root/data" DBUS_SESSION_BUS_ADDRESS="unix:path=$root/no-bus" \
  /usr/bin/time -f "%e %M" "$probe" list 2>&1 >/dev/null | tail -n 1)"
read -r seconds peak_kb <<<"$figures"
echo "start with a 2 GiB settings file: ${seconds} s, peak memory $((peak_kb / 1024)) MiB"
