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

# Each test suite runs in a node of its own, as ctest gives each test a process of its own on
# the desktop: what one suite leaves behind in the engine's singletons never meets another.
run_suite() {  # program suite skip-filter log
  local status=0
  node --no-experimental-fetch "$1" "--gtest_filter=$2.*${3:+-$3}" > "$4" 2>&1 || status=$?
  echo "$status" >> "$4.status"
}
export -f run_suite
passed=0
failed=0
skipped=0
for program in "$build"/tests/test_*.js; do
  name=$(basename "$program" .js)
  filter=$(awk -v p="$name" '$1 == p { printf "%s%s", sep, $2; sep = ":" }' tests/browser_skips.txt)
  logs="$build/tests/$name.logs"
  rm -rf "$logs"
  mkdir -p "$logs"
  node --no-experimental-fetch "$program" --gtest_list_tests ${filter:+--gtest_filter=-$filter} \
    > "$logs/list" 2>&1 || true
  sed -n 's/^\([^ ][^ ]*\)\.$/\1/p' "$logs/list" > "$logs/suites"
  tr '/' '_' < "$logs/suites" | paste "$logs/suites" - |
    xargs -P "$(nproc)" -L 1 bash -c 'run_suite "$0" "$3" "$1" "$2/$4.log"' "$program" "$filter" "$logs" \
      2> /dev/null || true
  p=0 f=0 s=0
  if [ ! -s "$logs/suites" ]; then
    f=1  # the program cannot even list its tests
    tail -n 20 "$logs/list"
  fi
  for log in "$logs"/*.log; do
    [ -e "$log" ] || continue
    lp=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$log" | tail -n 1)
    lf=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\{0,1\}, listed below:.*/\1/p' "$log" | tail -n 1)
    ls=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\}, listed below:.*/\1/p' "$log" | tail -n 1)
    lp=${lp:-0} lf=${lf:-0} ls=${ls:-0}
    if [ "$(cat "$log.status")" -ne 0 ] && [ "$lf" -eq 0 ]; then
      lf=1  # the program itself stopped
      echo "$log:"
      tail -n 20 "$log"
    fi
    if [ "$lf" -gt 0 ]; then grep -E "^\[  FAILED  \] [A-Za-z]" "$log" | head -n 20 || true; fi
    p=$((p + lp)) f=$((f + lf)) s=$((s + ls))
  done
  left=0
  if [ -n "$filter" ]; then
    left=$(node --no-experimental-fetch "$program" --gtest_list_tests --gtest_filter="$filter" |
      grep -c '^  ' || true)
  fi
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
