#!/usr/bin/env bash
# Installs what is missing, builds and starts the game. With no display it plays
# headless. Arguments are passed to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
build_dir=${HUNTSCOPE_BUILD_DIR:-$root/build}
args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found, playing headless"
  args=(--headless "${args[@]}")
fi
exec "$build_dir/huntscope" "${args[@]}"
