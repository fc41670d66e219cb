#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the programs and the tests need, and only those missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libqt6svg6-dev libgl-dev
  libsqlite3-dev libzip-dev libpugixml-dev libgmp-dev zlib1g-dev libjpeg-dev libpng-dev
  xvfb xauth fonts-dejavu-core
  # What the program needs at run time on a desktop: Qt's own texts in Russian (context menus,
  # file and folder dialogs), and xdg-open, through which the help pages open in the browser.
  qt6-translations-l10n xdg-utils
  # The independent reader of the documents our Word server writes (tests convert them).
  libreoffice-writer-nogui
  # The formatting check of the test script and the static analysis (scripts/tidy.sh).
  clang-format clang-tidy
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
