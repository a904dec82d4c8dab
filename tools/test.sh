#!/usr/bin/env bash
# Installs what the tests need, builds everything from a clean build folder with warnings as
# errors and runs every test; then the browser build's tests (tools/web-test.sh); then builds
# the fuzz targets with clang and runs them briefly on their seed corpora, side by side
# (VEG_FUZZ_SECONDS each, default 15; 0 skips them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
build=${BUILD_DIR:-build}
jobs=$(nproc)
rm -rf "$build"
# With ccache a second run compiles only what changed (the folder is still built afresh).
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Line tables only: a failure's backtrace keeps its files and lines; the variables a debugger
# shows (a developer's build) cost a quarter of the compile time.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEG_WERROR=ON "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build "$build" -j "$jobs"
# Three tests a core: many wait (child processes killed and restarted, loopback servers, a JVM,
# files synced to disk), and the suite takes half the time it takes at one a core.
ctest --test-dir "$build" --output-on-failure -j $((jobs * 3)) --timeout 600 | tee "$build/ctest.log"
summary=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" "$build/ctest.log" | tail -n 1)
total=$(echo "$summary" | sed -E 's/.*out of ([0-9]+).*/\1/')
failed=$(echo "$summary" | sed -E 's/.*tests passed, ([0-9]+) tests failed.*/\1/')
# The window's tests ran on SDL's offscreen driver above; where there is no display, they run
# again in a real X window (a virtual one) too.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a ctest --test-dir "$build" --output-on-failure -R "Window" --timeout 120
fi

# The browser build: the test programs under node and the page in headless Chromium, on the
# resources built above (VEG_WEB=0 skips it).
if [ "${VEG_WEB:-1}" != 0 ]; then
  WEB_BUILD_DIR="$build-web" VEG_WEB_RESOURCES="$build/Resources" bash tools/web-test.sh |
    tee "$build/web-test.log"
  web=$(grep -E "^web tests: [0-9]+ passed, [0-9]+ failed" "$build/web-test.log" | tail -n 1)
  total=$((total + $(echo "$web" | sed -E 's/.* ([0-9]+) passed, ([0-9]+) failed/\1 + \2/')))
  failed=$((failed + $(echo "$web" | sed -E 's/.* ([0-9]+) failed/\1/')))
fi

fuzz_seconds=${VEG_FUZZ_SECONDS:-15}
if [ "$fuzz_seconds" -gt 0 ]; then
  fuzz_build="$build-fuzz"
  rm -rf "$fuzz_build"
  CC=clang CXX=clang++ cmake -S . -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVEG_FUZZ=ON -DVEG_SANITIZE=address -DVEG_WERROR=ON \
    -DVEG_TESTS=OFF -DVEG_BENCH=OFF -DVEG_ASSETS=OFF "${launcher[@]}"
  targets=()
  for src in fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
  # Only the fuzz targets and what they link: the launcher and the rest are built above.
  cmake --build "$fuzz_build" -j "$jobs" --target "${targets[@]}"
  # Side by side, as many at a time as there are cores, each for its seconds.
  fuzz_one() {
    local name=$1 corpus status=0
    corpus=$(mktemp -d)
    [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$corpus/"
    "$fuzz_build/fuzz/${name}_fuzz" -max_total_time="$fuzz_seconds" -timeout=10 \
      -print_final_stats=1 "$corpus" >"$fuzz_build/$name.log" 2>&1 || status=$?
    rm -rf "$corpus"
    echo "$status" >"$fuzz_build/$name.status"
  }
  echo "fuzzing ${#targets[@]} targets for ${fuzz_seconds}s each, $jobs at a time"
  # Counted from the jobs still running: two targets ending together are reaped by one wait -n.
  for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    fuzz_one "${target%_fuzz}" &
  done
  wait
  fuzz_failed=0
  for target in "${targets[@]}"; do
    name=${target%_fuzz}
    echo "fuzzed $name:"
    grep -E "stat::number_of_executed_units|ERROR|SUMMARY" "$fuzz_build/$name.log" || true
    if [ "$(cat "$fuzz_build/$name.status")" -ne 0 ]; then
      tail -n 40 "$fuzz_build/$name.log"
      echo "fuzz target $name failed"
      fuzz_failed=1
    fi
  done
  [ "$fuzz_failed" -eq 0 ] || exit 1
fi
echo "tests: $((total - failed)) passed, $failed failed"
