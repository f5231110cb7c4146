#!/usr/bin/env bash
# Installs what is missing, builds and starts the game. With no display the built-in
# player plays three missions headless and prints what happens (unless arguments say
# otherwise). Arguments are passed to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
build_dir=${HUNTSCOPE_BUILD_DIR:-$root/build}
args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found, playing headless"
  if [ ${#args[@]} -eq 0 ]; then args=(--autoplay --count 3); fi
  args=(--headless "${args[@]}")
fi
exec "$build_dir/src/huntscope" "${args[@]}"
