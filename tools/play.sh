#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target vegetable vegetable_assets 2>/dev/null \
  || cmake --build build -j "$(nproc)"
exec ./build/vegetable "$@"
