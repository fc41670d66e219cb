#!/usr/bin/env bash
# tidy.sh [build-dir] [folder or library...]: runs clang-tidy (the repo's .clang-tidy) over every
# source file of the folders (pulvek, dictionary and platform unless named) in the build's
# compile database, and fails on any finding. A library (a target of the build, such as
# korvan_retro_core) stands for its own sources and the headers of its folder, so that the
# widget-free part of a folder can be checked without its windows. The build directory is
# configured when it is not yet; only the generated sources (moc, build information) are built,
# not the code itself.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="${1:-build}"
[ $# -gt 0 ] && shift
folders=("$@")
[ ${#folders[@]} -eq 0 ] && folders=(pulvek dictionary platform)

for tool in clang-tidy run-clang-tidy; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "tidy: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done
if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S "$root" -B "$build" -G Ninja >/dev/null
fi
# Sources that include their generated moc files, and the build information header.
mapfile -t generated < <(cmake --build "$build" --target help |
  sed -n 's/^\([A-Za-z0-9_.-]*_autogen\):.*/\1/p; s/^\(korvan_build_info_header\):.*/\1/p')
[ ${#generated[@]} -gt 0 ] && cmake --build "$build" --target "${generated[@]}" >/dev/null

# What is checked (sources) and whose headers' findings count (headers), as path patterns.
sources=()
headers=()
for item in "${folders[@]}"; do
  if [ -d "$root/$item" ]; then
    sources+=("$item/")
    headers+=("$item/")
    continue
  fi
  # A library: the files compiled into CMakeFiles/<name>.dir, and the folder it is declared in.
  mapfile -t files < <(awk -v t="$item" '
    /"command":/ { mine = match($0, "[ /]CMakeFiles/" t "\\.dir/") > 0 }
    /"file":/ && mine { sub(/.*"file": "/, ""); sub(/".*/, ""); print }' \
    "$build/compile_commands.json")
  if [ ${#files[@]} -eq 0 ]; then
    echo "tidy: $item is neither a folder nor a library of $build" >&2
    exit 2
  fi
  for file in "${files[@]}"; do
    # Generated sources (moc) are not ours to check.
    [[ "$file" == "$(cd "$build" && pwd)"/* ]] && continue
    sources+=("$(printf '%s' "${file#"$root"/}" | sed 's/[.+]/\\&/g')\$")
  done
  folder="$(grep -o -m1 -E "[^ ]*CMakeFiles/$item\\.dir/" "$build/compile_commands.json" |
    sed 's|CMakeFiles/.*||')"
  headers+=("$folder")
done
pattern="$(IFS='|'; echo "${sources[*]}")"
header_pattern="$(IFS='|'; echo "${headers[*]}")"
jobs="${TIDY_JOBS:-$(nproc)}"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
start=$SECONDS
status=0
run-clang-tidy -p "$build" -j "$jobs" -quiet -header-filter="^$root/($header_pattern)" \
  "^$root/($pattern)" >"$log" 2>&1 || status=$?
# Findings once each (a header's finding repeats in every file that includes it).
findings="$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' |
  sort -u || true)"
if [ -n "$findings" ]; then
  echo "$findings"
  echo "tidy: $(echo "$findings" | wc -l) finding(s) in ${folders[*]} ($((SECONDS - start)) s)" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  sed 's/\x1b\[[0-9;]*m//g' "$log" >&2
  echo "tidy: clang-tidy failed" >&2
  exit "$status"
fi
echo "tidy: clean over ${folders[*]} ($((SECONDS - start)) s)"
