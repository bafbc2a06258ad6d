#!/usr/bin/env bash
# Checks the library boundary: only src/platform includes SDL, EGL, OpenAL, FFmpeg, FreeType,
# HarfBuzz, fontconfig or libpng, and only src/graphics includes GL ES. The build's private
# linking catches most strays; this also catches headers that sit in /usr/include itself.
set -euo pipefail
cd "$(dirname "$0")/.."

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
platform_only="${include}(SDL[^/]*\\.h|SDL2/|EGL/|KHR/|AL/|libav[a-z]*/|libsw[a-z]*/|ft2build\\.h|freetype2?/|hb[-a-z0-9]*\\.h|harfbuzz/|fontconfig/|png\\.h|pngconf\\.h)"
graphics_only="${include}(GLES[0-9]*/|GL/)"

found=$(
  grep -rnE --include='*.h' --include='*.cpp' "$platform_only" src | grep -v '^src/platform/' || true
  grep -rnE --include='*.h' --include='*.cpp' "$graphics_only" src | grep -v '^src/graphics/' || true
)
if [ -n "$found" ]; then
  echo "library boundary: these includes belong in src/platform (GL ES in src/graphics):" >&2
  echo "$found" >&2
  exit 1
fi
