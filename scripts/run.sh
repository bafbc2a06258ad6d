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
if [ ${#args[@]} -eq 0 ]; then args=(-v); fi
exec build/player "${args[@]}" examples/demo
