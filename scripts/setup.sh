#!/usr/bin/env bash
# Installs every Debian package huntscope needs to build, run and test.
# Idempotent: packages already present are skipped; apt-get update runs only when
# something is missing.
set -euo pipefail

packages=(
  # toolchain and build
  build-essential cmake ninja-build pkg-config git python3
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # saved progress store
  libsqlite3-dev
  # PBKDF2 for the configuration cipher, TLS for web requests
  libssl-dev
  # web requests (multi interface)
  libcurl4-openssl-dev
  # ad configuration XML: expat decides well-formedness, pugixml holds the tree
  libexpat1-dev libpugixml-dev
  # JSON the programs print (the configuration check report, analytics events)
  nlohmann-json3-dev
  # physics and navigation
  libbullet-dev librecast-dev
  # window, input, audio, OpenGL loader
  libsdl2-dev libepoxy-dev libgl-dev libgl1-mesa-dri libegl1
  # picture decoding (libpng, libjpeg-turbo) and encoding (stb), font rasterising, the font
  libpng-dev libjpeg62-turbo-dev libstb-dev fonts-dejavu-core
  # glTF models: the generated animals, rifles and props are binary glTF read with tinygltf
  libtinygltf-dev
  # test HTTP server, X server for window tests, nginx for web fault tests
  libcpp-httplib-dev xvfb xauth nginx-light openssl
  # moves the mouse and presses keys in a played window under Xvfb, to try screens by hand
  xdotool
  # listening to rendered and recorded sound: spectra and statistics (a developer's aid,
  # no test needs it)
  sox
  # fuzzing and sanitizers
  clang-14 libclang-rt-14-dev
  # format and static checks of changed files (scripts/format-check.sh)
  clang-format-14 clang-tidy-14
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  $sudo_cmd apt-get update
  $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi
