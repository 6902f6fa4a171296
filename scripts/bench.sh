#!/usr/bin/env bash
# Builds (optimised, as scripts/build.sh does) and runs every benchmark (benchmarks/*_bench.cpp); run scripts/setup.sh once
# first. They print figures and assert nothing. Extra arguments go to each benchmark program
# (for instance --benchmark_repetitions=5).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QUORLAN_BENCH_BUILD_DIR:-$here/build-bench}"
cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORLAN_BUILD_TESTS=OFF -DQUORLAN_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
for bench in "$build_dir"/benchmarks/bench_*; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" "$@"
done
