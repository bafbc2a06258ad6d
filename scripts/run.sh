#!/usr/bin/env bash
# Installs what is missing, builds the player and runs it on the demo game.
# Extra arguments go to the player (for example: --ticks 600 --screenshot shot.png).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLAYER_TESTS=OFF >/dev/null
cmake --build build
build/make_demo examples/demo
args=("$@")
if [ ${#args[@]} -eq 0 ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # No display: play the demo's own script for 300 ticks headless and keep the last picture.
    args=(--headless --ticks 300 --input examples/demo/input.txt --screenshot build/demo.png)
    echo "no display: running headless; the last picture goes to build/demo.png" >&2
  fi
fi
exec build/player "${args[@]}" examples/demo
