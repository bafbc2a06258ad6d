#!/usr/bin/env bash
# Checks that clang-format (Debian's clang-format 14, with the repo's .clang-format) would leave
# every C++ source as it is; lists the files it would change.
set -euo pipefail
cd "$(dirname "$0")/.."

format=clang-format
if command -v clang-format-14 >/dev/null; then format=clang-format-14; fi

mapfile -t sources < <(find src tests bench fuzz tools -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
status=0
output=$("$format" --dry-run --Werror "${sources[@]}" 2>&1) || status=$?
[ "$status" -eq 0 ] && exit 0
mapfile -t changed < <(
  grep -oE '^[^: ]+\.(h|cpp):[0-9]+:[0-9]+: error' <<<"$output" | cut -d: -f1 | sort -u
)
if [ ${#changed[@]} -eq 0 ]; then
  echo "$output" >&2
  echo "format: $format failed" >&2
else
  echo "format: $format would change these ${#changed[@]} files (run '$format -i FILE'):" >&2
  printf '  %s\n' "${changed[@]}" >&2
fi
exit 1
