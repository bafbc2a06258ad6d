#!/usr/bin/env bash
# Installs what is missing, builds everything under the sanitizers and runs every test:
# the fuzz targets for a short bounded time first, then the whole CTest suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-20}

# Fuzz targets (clang + libFuzzer), seeded with files from our own writer.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPLAYER_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$jobs"
export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
for target in build-fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=build-fuzz/corpus/$name
  rm -rf "$corpus"; mkdir -p "$corpus"
  build-fuzz/make_seeds "$name" "$corpus"
  log=build-fuzz/$name.log
  echo "fuzzing $name for ${fuzz_seconds}s"
  if ! "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=4096 -close_fd_mask=3 \
      "$corpus" > "$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz target $name failed (whole log: $log)"
    exit 1
  fi
done

# Every test, under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLAYER_SANITIZE=ON >/dev/null
cmake --build build-test -j "$jobs"
cd build-test
ctest -j "$jobs" --output-on-failure --timeout 600
