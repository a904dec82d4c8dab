#!/usr/bin/env bash
# The one list of Debian packages the game, its asset pipeline and its tests need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git clang clang-format libclang-rt-14-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-tests
  libsqlite3-dev sqlite3 libcjson-dev libcurl4-openssl-dev zlib1g-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libegl-mesa0 libegl-dev libgl1-mesa-dri libgles-dev
  fonts-liberation fonts-wqy-microhei
  librsvg2-bin python3 python3-numpy python3-pil lame sox libsox-fmt-mp3 mpg123
  openjdk-17-jdk-headless
  xvfb xauth
)
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
