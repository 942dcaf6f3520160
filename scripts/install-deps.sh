#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the game need.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libegl-dev libgles-dev libgl1-mesa-dri
  zlib1g-dev libzstd-dev libminizip-dev libtinyxml2-dev
  libpng-dev libjpeg-dev libtiff-dev libwebp-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-wqy-zenhei fonts-noto-cjk fonts-cantarell
  fonts-urw-base35 fonts-terminus-otb
  libxxhash-dev uthash-dev rapidjson-dev libflatbuffers-dev flatbuffers-compiler
  libbox2d-dev libbullet-dev librecast-dev libtinyobjloader-dev
  clang xvfb xauth x11-apps python3 time
  # A FUSE mount that gives each name a node of its own: saves are tested on it.
  bindfs fuse
  # Allocators a game may link or preload instead of glibc's: the engine must
  # run under each.
  libjemalloc2 libjemalloc-dev libtcmalloc-minimal4 libmimalloc-dev
)

# --list prints the packages, one a line, for checks that a file named by
# the project comes from one of them.
if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
