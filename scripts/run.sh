#!/usr/bin/env bash
# Builds the launcher and its updater (not the tests) and starts the launcher from build/app,
# where it keeps its "data" folder.
# Without a display it says so, shows the window on a virtual screen and saves a picture.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
BUILD_TARGETS="launcher update" "$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: showing the launcher on a virtual X screen instead."
  exec "$root/scripts/screenshot.sh" "$root/launcher-screenshot.png"
fi
exec "$build/app/launcher"
