#!/usr/bin/env bash
# What libpulvek.so exports and what the programs hold of the library, read from the binaries.
#   check_exports.sh NM LIBRARY HEADER ARCHIVE... -- PROGRAM...
# 1. The library's dynamic symbols are exactly the C functions its header declares exported.
# 2. No program defines a function of the library's archives: a program reaches the library's
#    code through its exports alone. (The analysis codec, which the programs link themselves,
#    is not among the archives given.)
set -euo pipefail
nm=$1 library=$2 header=$3
shift 3
archives=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do archives+=("$1"); shift; done
[ $# -gt 0 ] && shift
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
status=0

"$nm" -D --defined-only "$library" | awk 'NF >= 3 { print $3 }' | sort -u >"$tmp/exported"
sed -n 's/^PULVEK_EXPORT[^(]*[^A-Za-z0-9_]\([A-Za-z_][A-Za-z0-9_]*\)(.*/\1/p' "$header" |
  sort -u >"$tmp/declared"
if ! cmp -s "$tmp/exported" "$tmp/declared"; then
  echo "$library exports other symbols than $header declares:"
  comm -23 "$tmp/exported" "$tmp/declared" | sed 's/^/  exported, not declared: /'
  comm -13 "$tmp/exported" "$tmp/declared" | sed 's/^/  declared, not exported: /'
  status=1
else
  echo "$library exports the $(wc -l <"$tmp/declared") functions $header declares"
fi

"$nm" -g --defined-only "${archives[@]}" 2>/dev/null | awk '$2 == "T" { print $3 }' |
  sort -u >"$tmp/library"
for program in "$@"; do
  [ -n "$program" ] || continue
  "$nm" -g --defined-only "$program" | awk '$2 == "T" { print $3 }' | sort -u >"$tmp/program"
  comm -12 "$tmp/library" "$tmp/program" >"$tmp/both"
  if [ -s "$tmp/both" ]; then
    echo "$program holds a copy of the library's code:"
    c++filt <"$tmp/both" | sed 's/^/  /'
    status=1
  else
    echo "$program holds none of the library's code"
  fi
done
exit $status
