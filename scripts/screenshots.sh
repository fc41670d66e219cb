#!/usr/bin/env bash
# Rebuilds the PNG files of docs/screenshots: builds every screenshot renderer (targets named
# *-screenshots) and runs each on a virtual X display (Xvfb) when one can be started, else on
# Qt's offscreen platform. Usage: scripts/screenshots.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="${1:-build}"
out="$root/docs/screenshots"
mkdir -p "$out"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja >/dev/null
fi
mapfile -t targets < <(cmake --build "$build" --target help | sed -n 's/^\([A-Za-z0-9_.-]*-screenshots\):.*/\1/p')
if [ ${#targets[@]} -eq 0 ]; then
  echo "no screenshot renderers in $build" >&2
  exit 1
fi
cmake --build "$build" --target "${targets[@]}"

# The same look wherever it runs: no desktop theme, a private runtime folder.
export QT_QPA_PLATFORMTHEME=
export XDG_RUNTIME_DIR="$(mktemp -d)"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

for target in "${targets[@]}"; do
  tool="$(find "$build" -type f -name "$target" -perm -u+x | head -n 1)"
  # The small-screen renderers show a clinic's 1024x768 desk; the others a large one.
  screen=1600x1200
  offscreen=offscreen
  case "$target" in
    *small-screen-screenshots)
      screen=1024x768
      offscreen="offscreen:configfile=$root/desktop/testing/screen-1024x768.json"
      ;;
  esac
  if command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 ${screen}x24" "$tool" "$out"
  else
    QT_QPA_PLATFORM="$offscreen" "$tool" "$out"
  fi
done

# The library's live trace: a simulated test in the test host's window, 37 s in.
cmake --build "$build" --target pulvek-host
QT_QPA_PLATFORM=offscreen "$build/tools/pulvek-host/pulvek-host" --window --quiet --speed 20 \
  --device "sim:preset=plain,seed=1" --screenshot "$out/pulvek-host-trace.png" --screenshot-at 37 | tail -n 1
