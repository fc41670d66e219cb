#!/usr/bin/env bash
# Installs what is missing, builds, prepares the demo working folder and starts the main
# program in it. The folder is demo/ in the project (or $KORVAN_WORKDIR); preparing it only
# adds what is missing and never overwrites settings or data that are already there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/install-deps.sh
scripts/build.sh build
work="${KORVAN_WORKDIR:-$root/demo}"
mkdir -p "$work"
build/tools/kbseed/kbseed demo "$work"
cd "$work"
exec "$root/build/korvan/app/korvan" "$@"
