#!/usr/bin/env bash
# Installs the Debian packages Glissade needs to build, test and run, then configures and
# builds in build/. Installs nothing when everything is already present.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config python3
  libsdl2-dev libepoxy-dev libpng-dev libstb-dev libopenal-dev libvorbis-dev
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libgl1-mesa-dri libegl-mesa0 libegl1 libgl1
  fonts-dejavu-core fonts-cabinsketch
  desktop-file-utils appstream groff-base
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_type="${GLISSADE_BUILD_TYPE:-RelWithDebInfo}"
cmake -S . -B build -DCMAKE_BUILD_TYPE="$build_type" >/dev/null
cmake --build build --parallel "$(nproc)"
