#!/usr/bin/env bash
# Checks the names under src against the naming rules of .clang-tidy (clang-tidy 14, the checks
# that file enables), one clang-tidy per source in parallel; lists every warning and fails on
# any. The compile commands come from a clang++ configure of build-tidy: nothing is built.
# TIDY_JOBS sets the parallel runs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

tidy=clang-tidy
if command -v clang-tidy-14 >/dev/null; then tidy=clang-tidy-14; fi
jobs=${TIDY_JOBS:-$(nproc)}

cmake -S . -B build-tidy -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DPLAYER_TESTS=OFF \
  -DPLAYER_BENCH=OFF >/dev/null

mapfile -t sources < <(find src -type f -name '*.cpp' | sort)
log=build-tidy/tidy.log
status=0
printf '%s\n' "${sources[@]}" |
  xargs -P "$jobs" -n 4 "$tidy" -p build-tidy --quiet --warnings-as-errors='*' \
    >"$log" 2>&1 || status=$?

# A header's warning is reported by every source that includes it: list each once.
mapfile -t found < <(grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' "$log" | sort -u)
if [ "$status" -eq 0 ] && [ ${#found[@]} -eq 0 ]; then exit 0; fi
if [ ${#found[@]} -eq 0 ]; then
  cat "$log" >&2
  echo "tidy: $tidy failed (whole log: $log)" >&2
else
  printf '%s\n' "${found[@]}" >&2
  echo "tidy: ${#found[@]} naming warnings (whole log: $log)" >&2
fi
exit 1
