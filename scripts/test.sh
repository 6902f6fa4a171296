#!/usr/bin/env bash
# Sets up, builds and runs every test (host, interface, browser and whole-program tests) in one
# CTest pass, under a virtual display and a private session bus. Then the host test suites run
# once more, built with AddressSanitizer and UndefinedBehaviorSanitizer (beside the first pass) in
# a folder of their own that builds nothing else. The script fails when either pass does; both
# always run.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QUORLAN_BUILD_DIR:-$here/build}"
sanitize_dir="${QUORLAN_SANITIZE_BUILD_DIR:-$here/build-sanitize}"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
# Every test talks to loopback peers only; a proxy from the environment must never carry that.
export no_proxy="127.0.0.1,localhost,::1" NO_PROXY="127.0.0.1,localhost,::1"
failed=0
# The sanitizer build runs beside the first pass, at the lowest priority: that pass spends most of
# its time waiting for browsers and programs, and the build takes the cores it leaves idle.
mkdir -p "$sanitize_dir"
sanitize_log="$sanitize_dir/build.log"
(nice -n 19 cmake -S "$here" -B "$sanitize_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
   -DQUORLAN_SANITIZE=ON -DQUORLAN_BUILD_BENCHMARKS=OFF &&
 nice -n 19 cmake --build "$sanitize_dir" -j "$(nproc)" --target host_tests) >"$sanitize_log" 2>&1 &
sanitize_build=$!
# -noreset: Xvfb resets whenever its last client leaves and refuses a program connecting then.
(cd "$build_dir" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" dbus-run-session -- \
  ctest --output-on-failure -j "$(nproc)" --timeout 600) || failed=1

if wait "$sanitize_build"; then
  (cd "$sanitize_dir" && ctest --output-on-failure -j "$(nproc)" --timeout 600 -L '^host$') || failed=1
else
  cat "$sanitize_log"
  echo "The sanitizer build failed (its output is above and in $sanitize_log)." >&2
  failed=1
fi
exit "$failed"
