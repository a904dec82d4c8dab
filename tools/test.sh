#!/usr/bin/env bash
# Installs what the tests need, builds everything from a clean build folder with warnings as
# errors and runs every test; then builds the fuzz targets with clang and runs each briefly on
# its seed corpus (VEG_FUZZ_SECONDS, default 15; 0 skips them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
build=${BUILD_DIR:-build}
jobs=$(nproc)
rm -rf "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEG_WERROR=ON
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 | tee "$build/ctest.log"
summary=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" "$build/ctest.log" | tail -n 1)
total=$(echo "$summary" | sed -E 's/.*out of ([0-9]+).*/\1/')
failed=$(echo "$summary" | sed -E 's/.*tests passed, ([0-9]+) tests failed.*/\1/')

fuzz_seconds=${VEG_FUZZ_SECONDS:-15}
if [ "$fuzz_seconds" -gt 0 ]; then
  fuzz_build="$build-fuzz"
  rm -rf "$fuzz_build"
  CC=clang CXX=clang++ cmake -S . -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVEG_FUZZ=ON -DVEG_SANITIZE=address -DVEG_WERROR=ON \
    -DVEG_TESTS=OFF -DVEG_BENCH=OFF -DVEG_ASSETS=OFF
  cmake --build "$fuzz_build" -j "$jobs"
  for target in "$fuzz_build"/fuzz/*_fuzz; do
    name=$(basename "$target" _fuzz)
    corpus=$(mktemp -d)
    [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$corpus/"
    echo "fuzzing $name for ${fuzz_seconds}s"
    status=0
    "$target" -max_total_time="$fuzz_seconds" -timeout=10 -print_final_stats=1 "$corpus" \
      > "$fuzz_build/$name.log" 2>&1 || status=$?
    grep -E "stat::number_of_executed_units|ERROR|SUMMARY" "$fuzz_build/$name.log" || true
    rm -rf "$corpus"
    if [ "$status" -ne 0 ]; then
      tail -n 40 "$fuzz_build/$name.log"
      echo "fuzz target $name failed"
      exit 1
    fi
  done
fi
echo "tests: $((total - failed)) passed, $failed failed"
