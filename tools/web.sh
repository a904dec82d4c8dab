#!/usr/bin/env bash
# The browser build: installs what it needs (Debian's emscripten, chromium, node), builds the
# libraries once into a cache outside the clone (tools/web-deps.sh), builds the game for
# WebAssembly into a build folder and serves it on 127.0.0.1 (tools/web/serve.py), printing
# the address to open.
#   tools/web.sh [--no-serve] [--port N]
#   WEB_BUILD_DIR   the build folder (default build-web)
#   VEG_WEB_CACHE   the library cache (see tools/web-deps.sh)
#   VEG_WEB_RESOURCES  resources built already (a desktop build's Resources) instead of
#                      building them here
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
port=8731
while [ $# -gt 0 ]; do
  case "$1" in
    --no-serve) serve=0 ;;
    --port) port=$2; shift ;;
    *) echo "usage: tools/web.sh [--no-serve] [--port N]" >&2; exit 2 ;;
  esac
  shift
done
bash tools/install-deps.sh
export NODE_PATH=/usr/share/nodejs
prefix=$(bash tools/web-deps.sh | tail -n 1)
build=${WEB_BUILD_DIR:-build-web}
args=(-DVEG_WEB_PREFIX="$prefix" -DVEG_BENCH=OFF -DVEG_TESTS=${VEG_WEB_TESTS:-OFF})
if [ -n "${VEG_WEB_RESOURCES:-}" ]; then
  args+=(-DVEG_ASSETS=OFF -DVEG_RESOURCES_DIR="$(cd "$VEG_WEB_RESOURCES" && pwd)")
fi
launcher=()
if command -v ccache > /dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
mkdir -p "$build"
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${args[@]}" "${launcher[@]}" \
  > "$build/configure.log" 2>&1 || { tail -n 40 "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)"
# The resource tests compare what is shipped with the list the asset pipeline wrote beside it.
if [ -n "${VEG_WEB_RESOURCES:-}" ] && [ -f "$VEG_WEB_RESOURCES/../assets_manifest.json" ]; then
  cp "$VEG_WEB_RESOURCES/../assets_manifest.json" "$build/"
fi
# The page packs the resources when it is linked: one missing there is missing in the browser.
resources=$(sed -n 's/^VEG_RESOURCES_DIR:PATH=//p' "$build/CMakeCache.txt")
python3 - "$resources" "$build/vegetable.js" <<'EOF'
import os, re, sys
root, js = sys.argv[1], sys.argv[2]
packed = set(re.findall(r'"filename":\s*"/Resources/([^"]+)"', open(js).read()))
built = {os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs}
missing = sorted(built - packed)
if missing:
    sys.exit(f"web: {len(missing)} of {len(built)} resources are not in the page's package, "
             f"for example {', '.join(missing[:3])}")
EOF
site="$build/site"
mkdir -p "$site"
cp tools/web/index.html "$site/"
for f in vegetable.js vegetable.wasm vegetable.data; do cp "$build/$f" "$site/"; done
echo "web: $(du -k "$site/vegetable.wasm" | cut -f1) KB wasm, $(du -k "$site/vegetable.data" | cut -f1) KB data, $(du -k "$site/vegetable.js" | cut -f1) KB js"
if [ "$serve" -eq 1 ]; then
  exec python3 tools/web/serve.py --root "$site" --port "$port"
fi
