#!/usr/bin/env bash
# Fails, naming each file, when a C++ source of the project is not as .clang-format lays it out.
# With --fix, formats them in place instead.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
mapfile -t files < <(git ls-files '*.cpp' '*.hpp' '*.h' 2>/dev/null ||
  find cmake src tests benchmarks -name '*.cpp' -o -name '*.hpp' -o -name '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
clang-format --dry-run -Werror "${files[@]}"
