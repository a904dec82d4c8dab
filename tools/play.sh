#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it in a window. Extra arguments go to the game.
# On a tree already built, a launch checks the packages again only when their list changed,
# configures only a build folder that has never been configured, and lets ninja find that
# nothing is to be done.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
if [ "$(cd "$build" 2>/dev/null && pwd -P)" = "$(pwd -P)" ]; then
  echo "play.sh: BUILD_DIR=$build is the source folder; name a build folder" >&2
  exit 2
fi
bash tools/install-deps.sh --stamp "$build/.install-deps.stamp"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# ninja itself re-runs cmake when a CMakeLists.txt or the source folders changed.
ninja -C "$build" --quiet vegetable vegetable_assets 2>/dev/null \
  || ninja -C "$build" --quiet vegetable
exec "$build/vegetable" "$@"
