#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on its embedded defaults.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/install-deps.sh
scripts/build.sh build
exec build/tools/pulvek-host/pulvek-host --device sim --minutes 2 "$@"
