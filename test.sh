#!/usr/bin/env bash
# Builds Loftmate (installing what it needs) and runs every test, headless.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/setup.sh"
build="${LOFTMATE_BUILD:-$root/build}"
cd "$build"
# ctest starts the tests' own database server and stops it after the last
# test, failed or not; should the run itself be cut off, it is stopped here.
stop_test_server() {
  if [ -f "$build/test-server-folder" ]; then
    "$root/scripts/test-server.sh" stop "$(cat "$build/test-server-folder")" || true
  fi
}
trap stop_test_server EXIT
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 </dev/null
