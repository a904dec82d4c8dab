#!/usr/bin/env bash
# The one list of Debian packages the game, its asset pipeline and its tests need.
# Safe to run again: apt-get skips what is already there. With --stamp FILE, the check is
# skipped while FILE holds the hash of this list (written once every package was found), so
# a launch on a machine already set up does not ask dpkg again. The browser build also needs
# npm (for the page's test driver; nodejs builds from elsewhere bring their own) and Debian's
# source packages of its libraries (tools/web-deps.sh adds the deb-src entry). The game opens
# SDL_image, SDL_mixer, SDL_ttf and libcurl by name when it first needs them, so nothing links
# them: their runtime packages are listed by name.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config git clang lld clang-format libclang-rt-14-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-tests
  libsqlite3-dev sqlite3 libcjson-dev libcurl4-openssl-dev zlib1g-dev libpng-dev
  libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libcurl4
  libgtest-dev libgmock-dev libbenchmark-dev
  libegl-mesa0 libegl-dev libgl1-mesa-dri libgles-dev
  fonts-liberation fonts-wqy-microhei
  librsvg2-bin python3 python3-numpy python3-pil lame sox libsox-fmt-mp3 mpg123
  openjdk-17-jdk-headless
  xvfb xauth
  emscripten nodejs chromium dpkg-dev
  strace stress
)
stamp=""
if [ "${1:-}" = "--stamp" ]; then stamp=${2:?--stamp needs a file}; fi
list_hash=$(printf '%s\n' "${packages[@]}" | sha256sum | cut -d' ' -f1)
if [ -n "$stamp" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$list_hash" ]; then exit 0; fi
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
# One dpkg-query for the whole list; a package it does not know is missing too.
declare -A installed=()
while read -r state name; do
  [ "$state" = "ii" ] && installed[${name%%:*}]=1
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if ! command -v npm > /dev/null; then
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends npm
fi
if [ -n "$stamp" ]; then
  mkdir -p "$(dirname "$stamp")"
  echo "$list_hash" >"$stamp"
fi
