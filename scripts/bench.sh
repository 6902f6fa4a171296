#!/usr/bin/env bash
# Builds what scripts/build.sh builds (the same optimised build folder as the tests) and runs every
# benchmark: the in-process ones (benchmarks/*_bench.cpp), then the whole-program ones
# (benchmarks/*.sh), under a virtual display and a private session bus. Run scripts/setup.sh once
# first. They print figures and assert nothing; the ratio lines of the whole-program ones (each
# against its floor, with its target) are repeated at the end. Extra arguments go to each
# in-process benchmark (for instance --benchmark_repetitions=5).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QUORLAN_BUILD_DIR="${QUORLAN_BUILD_DIR:-$here/build}"
export no_proxy="127.0.0.1,localhost,::1" NO_PROXY="127.0.0.1,localhost,::1"
if [ -z "${QUORLAN_BENCH_DISPLAY:-}" ]; then
  "$here/scripts/build.sh" >/dev/null
  # Once more, now under the virtual display and a private session bus.
  exec env QUORLAN_BENCH_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" dbus-run-session -- \
    "$here/scripts/bench.sh" "$@"
fi
for bench in "$QUORLAN_BUILD_DIR"/benchmarks/bench_*; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" "$@"
done
printed="$(mktemp)"
trap 'rm -f "$printed"' EXIT
for script in "$here"/benchmarks/*.sh; do
  [ -f "$script" ] || continue
  echo "== $(basename "$script" .sh)"
  bash "$script" | tee -a "$printed"
done
echo "== ratios"
grep '^ratio: ' "$printed" || echo "(none printed)"
