#!/usr/bin/env bash
# check-format.sh: fails, naming the files, when a tracked C++ file differs from what
# clang-format 14 (Debian 12's) makes of it with the repo's .clang-format. Another version
# formats some constructs differently, so it is refused rather than trusted.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

if ! command -v clang-format >/dev/null 2>&1; then
  echo "format: clang-format is missing (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
version="$(clang-format --version | sed -n 's/.*clang-format version \([0-9]*\)\..*/\1/p')"
if [ "$version" != 14 ]; then
  echo "format: clang-format 14 is needed, this is $(clang-format --version)" >&2
  exit 2
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc')
else
  mapfile -t files < <(find . -path './build*' -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) -print | sed 's|^\./||')
fi

# Each file formatted in memory and compared with itself; the names of those that differ.
mapfile -t unformatted < <(printf '%s\0' "${files[@]}" |
  xargs -0 -r -n 16 -P "$(nproc)" sh -c '
    for f in "$@"; do clang-format --style=file "$f" | cmp -s - "$f" || echo "$f"; done' sh |
  sort)

if [ ${#unformatted[@]} -gt 0 ]; then
  echo "format: ${#unformatted[@]} file(s) differ from .clang-format:" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  echo "format: run  clang-format -i <file>...  on them (clang-format 14) and commit." >&2
  exit 1
fi
echo "format: ${#files[@]} files follow .clang-format"
