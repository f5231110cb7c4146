#!/usr/bin/env bash
# Serves the development account and global ad configuration files (and the house-ad
# pictures in assets/ad-config/pictures, when there are any) on 127.0.0.1 for a desktop run.
# The files are encrypted on start with the build's configuration password, taken from
# $HUNTSCOPE_CONFIG_PASSWORD or else from the build's CMake cache; it is never printed.
#
#   bash scripts/dev-server.sh [PORT]      (default 8765, the port the packaged file names)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${HUNTSCOPE_BUILD_DIR:-$root/build}
port=${1:-8765}
tool="$build_dir/src/huntscope-adconfig"
if [ ! -x "$tool" ]; then
  echo "dev-server: $tool not found; build first (bash scripts/build.sh)" >&2
  exit 1
fi
if [ -z "${HUNTSCOPE_CONFIG_PASSWORD:-}" ]; then
  HUNTSCOPE_CONFIG_PASSWORD=$(sed -n 's/^HUNTSCOPE_CONFIG_PASSWORD:STRING=//p' \
    "$build_dir/CMakeCache.txt" 2>/dev/null || true)
fi
if [ -z "$HUNTSCOPE_CONFIG_PASSWORD" ]; then
  echo "dev-server: no configuration password (set HUNTSCOPE_CONFIG_PASSWORD)" >&2
  exit 1
fi
export HUNTSCOPE_CONFIG_PASSWORD

serve_dir=$(mktemp -d)
trap 'rm -rf "$serve_dir"' EXIT
for name in account global; do
  "$tool" encrypt --password-env HUNTSCOPE_CONFIG_PASSWORD \
    --output "$serve_dir/$name.xml" "$root/assets/ad-config/$name.xml"
done
if [ -d "$root/assets/ad-config/pictures" ]; then
  cp -r "$root/assets/ad-config/pictures" "$serve_dir/pictures"
fi
echo "dev-server: serving account.xml and global.xml on http://127.0.0.1:$port/"
cd "$serve_dir"
# Not exec: the trap above removes the encrypted copies when the server stops.
python3 -m http.server "$port" --bind 127.0.0.1
