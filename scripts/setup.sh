#!/usr/bin/env bash
# Installs, with apt-get and only when missing, every Debian package the player and its
# tests use. Safe to run again: it does nothing when everything is present.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config git
  # window, GL ES, sound, decoding, text, data
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libopenal-dev
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
  libfreetype-dev libharfbuzz-dev libfontconfig-dev fonts-dejavu-core
  libicu-dev zlib1g-dev libturbojpeg0-dev libpng-dev libssl-dev
  # tests, benchmarks and fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  # the real-window tests: a virtual X server with the fonts of SDL's message boxes, and the
  # X libraries that capture its windows and send input through XTest
  xvfb xfonts-base libx11-dev libxtst-dev
  # source checks
  clang-format clang-tidy
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}" >&2
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
