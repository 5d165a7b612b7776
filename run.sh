#!/usr/bin/env bash
# Builds Loftmate (installing what it needs) and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/setup.sh"
build="${LOFTMATE_BUILD:-$root/build}"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'MSG'
Loftmate is built, but this machine has no display to show its windows on.
Start it on a desktop, or under a virtual X server (installed by this script):
    xvfb-run -a ./run.sh
MSG
  exit 2
fi
exec "$build/bin/loftmate" "$@"
