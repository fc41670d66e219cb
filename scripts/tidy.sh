#!/usr/bin/env bash
# tidy.sh [build-dir] [folder or library...]
# tidy.sh --since <commit> [build-dir]
#
# Runs clang-tidy over source files in the build's compile database and fails on any finding.
# The first form checks the folders named (pulvek, dictionary and platform unless named); a
# library (a target of the build, such as korvan_retro_core) stands for its own sources and the
# headers of its folder, so that the widget-free part of a folder can be checked without its
# windows. The second form checks every tracked source changed since the commit (committed or
# not), with the sources that include a changed header, directly or through other headers;
# findings in any of the project's headers count.
#
# A source compiled only against Qt Widgets (window code) is checked with .clang-tidy-widgets,
# the repo's .clang-tidy less the checks that misfire on Qt's idioms; every other source with
# the repo's .clang-tidy alone. The build directory is configured when it is not yet; only the
# generated sources (moc, build information) are built, not the code itself.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

usage() {
  echo "usage: scripts/tidy.sh [build-dir] [folder or library...]" >&2
  echo "       scripts/tidy.sh --since <commit> [build-dir]" >&2
  exit 2
}
since=""
folders=()
if [ "${1:-}" = "--since" ]; then
  [ $# -ge 2 ] && [ $# -le 3 ] || usage
  since="$2"
  build="${3:-build}"
  if ! git rev-parse --verify --quiet "$since^{commit}" >/dev/null; then
    echo "tidy: $since is not a commit" >&2
    exit 2
  fi
else
  build="${1:-build}"
  [ $# -gt 0 ] && shift
  folders=("$@")
  [ ${#folders[@]} -eq 0 ] && folders=(pulvek dictionary platform)
fi

for tool in clang-tidy run-clang-tidy; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "tidy: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done
if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S "$root" -B "$build" -G Ninja >/dev/null
fi
build_dir="$(cd "$build" && pwd)"
# Sources that include their generated moc files, and the build information header.
mapfile -t generated < <(cmake --build "$build" --target help |
  sed -n 's/^\([A-Za-z0-9_.-]*_autogen\):.*/\1/p; s/^\(korvan_build_info_header\):.*/\1/p')
[ ${#generated[@]} -gt 0 ] && cmake --build "$build" --target "${generated[@]}" >/dev/null

# Every compile command of the project's own sources (generated ones, such as moc, are not ours
# to check): the file relative to the root, its target, and 1 when it is compiled against Qt
# Widgets.
mapfile -t entries < <(awk -v root="$root/" -v generated="$build_dir/" '
  /"command":/ {
    widgets = index($0, "/QtWidgets ") > 0
    target = ""
    if (match($0, /[ \/]CMakeFiles\/[^ ]*\.dir\//)) target = substr($0, RSTART + 12, RLENGTH - 17)
  }
  /"file":/ {
    file = $0; sub(/.*"file": "/, "", file); sub(/".*/, "", file)
    if (index(file, generated) == 1 || index(file, root) != 1) next
    print substr(file, length(root) + 1) "\t" target "\t" widgets
  }' "$build/compile_commands.json")

# What is checked (files, relative to the root) and whose headers' findings count (headers, as
# path patterns).
files=()
headers=()
if [ -n "$since" ]; then
  mapfile -t changed < <(git diff --name-only --diff-filter=d "$since" -- \
    '*.cpp' '*.h' '*.hpp' '*.cc')
  # The includers of the changed headers, to a fixed point. A quoted include is looked for
  # beside its includer first, as the compiler does; otherwise any tracked header whose path
  # ends with the included name stands for it.
  mapfile -t includers < <({
    printf 'changed\t%s\n' "${changed[@]}"
    git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc' | sed 's/^/tracked\t/'
    git grep -E -e '^\s*#\s*include\s*["<]' -- '*.cpp' '*.h' '*.hpp' '*.cc' |
      sed -E 's/^([^:]*):\s*#\s*include\s*(["<])([^">]*).*/include\t\1\t\2\3/'
  } | awk -F'\t' '
    $1 == "changed" { if ($2 != "") { seen[$2] = 1; queue[n++] = $2 } }
    $1 == "tracked" { tracked[$2] = 1 }
    $1 == "include" {
      includer[e] = $2; quote[e] = substr($3, 1, 1) == "\""; name[e++] = substr($3, 2)
    }
    END {
      for (i = 0; i < n; i++) {
        header = queue[i]
        if (header !~ /\.(h|hpp)$/) continue
        for (j = 0; j < e; j++) {
          if (includer[j] in seen) continue
          dir = includer[j]; sub(/[^\/]*$/, "", dir)
          if (quote[j] && (dir name[j]) in tracked) hit = (dir name[j]) == header
          else hit = header == name[j] ||
            substr(header, length(header) - length(name[j])) == "/" name[j]
          if (hit) { seen[includer[j]] = 1; queue[n++] = includer[j]; print includer[j] }
        }
      }
    }')
  declare -A wanted=()
  for file in "${changed[@]}" "${includers[@]}"; do
    [ -n "$file" ] && wanted["$file"]=1
  done
  declare -A compiled=()
  for entry in "${entries[@]}"; do
    file="${entry%%$'\t'*}"
    compiled["$file"]=1
    [ -n "${wanted[$file]:-}" ] && files+=("$file")
  done
  # A source this build does not compile (a program left out by its options) goes unchecked.
  uncompiled=0
  for file in "${!wanted[@]}"; do
    case "$file" in *.h | *.hpp) continue ;; esac
    [ -n "${compiled[$file]:-}" ] || uncompiled=$((uncompiled + 1))
  done
  if [ $uncompiled -gt 0 ]; then
    echo "tidy: $uncompiled changed source(s) are not compiled by $build and go unchecked" >&2
  fi
  # Findings in any header of the project's own folders count.
  mapfile -t headers < <(git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc' | sed -n 's|/.*|/|p' |
    sort -u)
else
  for item in "${folders[@]}"; do
    if [ -d "$root/$item" ]; then
      for entry in "${entries[@]}"; do
        [[ "$entry" == "${item%/}/"* ]] && files+=("${entry%%$'\t'*}")
      done
      headers+=("${item%/}/")
      continue
    fi
    # A library: the files compiled into CMakeFiles/<name>.dir, and the folder it is declared
    # in.
    found=0
    for entry in "${entries[@]}"; do
      rest="${entry#*$'\t'}"
      if [ "${rest%%$'\t'*}" = "$item" ]; then
        files+=("${entry%%$'\t'*}")
        found=1
      fi
    done
    if [ $found -eq 0 ]; then
      echo "tidy: $item is neither a folder nor a library of $build" >&2
      exit 2
    fi
    folder="$(grep -o -m1 -E "[^ ]*CMakeFiles/$item\\.dir/" "$build/compile_commands.json" |
      sed 's|CMakeFiles/.*||')"
    headers+=("$folder")
  done
fi

# Window code: a file every compile command of which sees Qt Widgets.
declare -A plain=() windows=()
for file in "${files[@]}"; do
  plain["$file"]=0
done
for entry in "${entries[@]}"; do
  file="${entry%%$'\t'*}"
  [ -n "${plain[$file]:-}" ] || continue
  if [ "${entry##*$'\t'}" = 1 ]; then
    windows["$file"]=1
  else
    plain["$file"]=1
  fi
done
plain_files=()
window_files=()
for file in "${!plain[@]}"; do
  if [ "${plain[$file]}" = 1 ]; then
    plain_files+=("$file")
  else
    window_files+=("$file")
  fi
done
what="${folders[*]}"
[ -n "$since" ] && what="$((${#plain_files[@]} + ${#window_files[@]})) file(s) changed since $since"
if [ $((${#plain_files[@]} + ${#window_files[@]})) -eq 0 ]; then
  echo "tidy: nothing to check (${what})"
  exit 0
fi

# A list of files as one pattern of exact paths.
pattern() {
  printf '^%s/(%s)$' "$root" \
    "$(printf '%s\n' "$@" | sed 's/[].[^$*+?(){}|\\]/\\&/g' | paste -sd'|')"
}
header_pattern="$(IFS='|'; echo "${headers[*]}")"
jobs="${TIDY_JOBS:-$(nproc)}"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
start=$SECONDS
status=0
if [ ${#plain_files[@]} -gt 0 ]; then
  run-clang-tidy -p "$build" -j "$jobs" -quiet -header-filter="^$root/($header_pattern)" \
    "$(pattern "${plain_files[@]}")" >>"$log" 2>&1 || status=$?
fi
if [ ${#window_files[@]} -gt 0 ]; then
  run-clang-tidy -p "$build" -j "$jobs" -quiet -header-filter="^$root/($header_pattern)" \
    -config="$(cat "$root/.clang-tidy-widgets")" \
    "$(pattern "${window_files[@]}")" >>"$log" 2>&1 || status=$?
fi
# Findings once each (a header's finding repeats in every file that includes it).
findings="$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' |
  sort -u || true)"
if [ -n "$findings" ]; then
  echo "$findings"
  echo "tidy: $(echo "$findings" | wc -l) finding(s) in ${what} ($((SECONDS - start)) s)" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  sed 's/\x1b\[[0-9;]*m//g' "$log" >&2
  echo "tidy: clang-tidy failed" >&2
  exit "$status"
fi
echo "tidy: clean over ${what} ($((SECONDS - start)) s)"
