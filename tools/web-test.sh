#!/usr/bin/env bash
# Tests of the browser build: the engine's and the game's test programs built for WebAssembly
# and run under node (less those tests/browser_skips.txt lists, with the reason), then the
# page's smoke test in headless Chromium (tools/web/smoke.js). Builds through tools/web.sh.
#   WEB_BUILD_DIR  the build folder (default build-web)
#   VEG_WEB_RESOURCES  resources built already (the desktop build's), as for tools/web.sh
# Ends with one line "web tests: N passed, N failed".
set -euo pipefail
cd "$(dirname "$0")/.."
build=${WEB_BUILD_DIR:-build-web}
VEG_WEB_TESTS=ON bash tools/web.sh --no-serve
export NODE_PATH=/usr/share/nodejs
# The smoke test's driver of Chromium, from the npm registry, kept beside the library cache.
cache=${VEG_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vegetable-web}
driver=playwright-core@1.66.1
if [ "$(cat "$cache/node/installed" 2>/dev/null)" != "$driver" ]; then
  mkdir -p "$cache/node"
  npm install --prefix "$cache/node" --no-audit --no-fund --loglevel=error "$driver"
  echo "$driver" > "$cache/node/installed"
fi

passed=0
failed=0
skipped=0
for program in "$build"/tests/test_*.js; do
  name=$(basename "$program" .js)
  filter=$(awk -v p="$name" '$1 == p { printf "%s%s", sep, $2; sep = ":" }' tests/browser_skips.txt)
  log="$build/tests/$name.log"
  status=0
  node --no-experimental-fetch "$program" ${filter:+--gtest_filter=-$filter} > "$log" 2>&1 || status=$?
  p=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$log" | tail -n 1)
  f=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\{0,1\}, listed below:.*/\1/p' "$log" | tail -n 1)
  s=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\}, listed below:.*/\1/p' "$log" | tail -n 1)
  left=0
  if [ -n "$filter" ]; then
    left=$(node --no-experimental-fetch "$program" --gtest_list_tests --gtest_filter="$filter" |
      grep -c '^  ' || true)
  fi
  p=${p:-0} f=${f:-0} s=${s:-0}
  if [ "$status" -ne 0 ] && [ "$f" -eq 0 ]; then
    f=1  # the program itself stopped
    tail -n 20 "$log"
  fi
  [ "$f" -gt 0 ] && grep -E "^\[  FAILED  \]" "$log" | head -n 20
  echo "web $name: $p passed, $f failed, $s skipped by themselves, $left left out (tests/browser_skips.txt)"
  passed=$((passed + p))
  failed=$((failed + f))
  skipped=$((skipped + s))
done

smoke=0
node tools/web/smoke.js --root "$build/site" || smoke=$?
if [ "$smoke" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
echo "web tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
