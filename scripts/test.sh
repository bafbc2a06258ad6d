#!/usr/bin/env bash
# Installs what is missing, checks the sources (format, library boundary, naming), builds
# everything with warnings as errors (the Release build too) and runs every test: the fuzz
# targets for a short bounded time first, then the whole CTest suite under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-20}

# Source checks: format and boundary take seconds, naming a minute or two; they name the
# files to mend.
checks_ok=1
scripts/check_format.sh || checks_ok=0
scripts/check_boundary.sh || checks_ok=0
scripts/check_tidy.sh || checks_ok=0
if [ "$checks_ok" -ne 1 ]; then
  echo "source checks failed"
  exit 1
fi

# The Release build that scripts/run.sh makes (player, tools, benchmarks) is warning-free too.
cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLAYER_TESTS=OFF -DPLAYER_WERROR=ON \
  >/dev/null
cmake --build build-rel -j "$jobs"

# Fuzz targets (clang + libFuzzer), seeded with files from our own writer, each with its
# dictionary of chunk ids and boundary values. Artifacts (crash-*, slow-unit-*, ...) go under
# build-fuzz/artifacts/<target>/.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPLAYER_FUZZ=ON -DPLAYER_WERROR=ON \
  >/dev/null
cmake --build build-fuzz -j "$jobs"
export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
for target in build-fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=build-fuzz/corpus/$name
  artifacts=build-fuzz/artifacts/$name/
  rm -rf "$corpus"; mkdir -p "$corpus" "$artifacts"
  build-fuzz/make_seeds "$name" "$corpus"
  options=(-max_total_time="$fuzz_seconds" -rss_limit_mb=4096 -close_fd_mask=3
    -artifact_prefix="$artifacts")
  if [ -f "fuzz/$name.dict" ]; then options+=(-dict="fuzz/$name.dict"); fi
  log=build-fuzz/$name.log
  echo "fuzzing $name for ${fuzz_seconds}s"
  if ! "$target" "${options[@]}" "$corpus" > "$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz target $name failed (whole log: $log; artifacts: $artifacts)"
    exit 1
  fi
done

# Every test, under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLAYER_SANITIZE=ON -DPLAYER_WERROR=ON \
  >/dev/null
cmake --build build-test -j "$jobs"
cd build-test
ctest -j "$jobs" --output-on-failure --timeout 600
