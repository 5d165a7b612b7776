#!/usr/bin/env bash
# Installs the Debian packages the build needs (only the missing ones),
# then configures and builds Loftmate into build/ (or $LOFTMATE_BUILD).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LOFTMATE_BUILD:-$root/build}"

packages=(cmake make g++ pkg-config
          qt6-base-dev qt6-serialport-dev libqt6sql6-sqlite libqt6sql6-psql libgl-dev
          postgresql libpq-dev
          fonts-dejavu-core xvfb xauth openbox x11-utils
          poppler-utils qt6-translations-l10n
          pxlib-dev libsqlite3-dev
          dpkg-dev file lintian desktop-file-utils appstream
          libreoffice-calc-nogui)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
