#!/usr/bin/env bash
# Sets up, builds and runs every test: once optimised, once under AddressSanitizer +
# UndefinedBehaviorSanitizer, and the threaded audio tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DGIFTFALL_WERROR=ON -DGIFTFALL_TESTS=ON "$@" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

mkdir -p build build-asan build-tsan
echo "== optimised build =="
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== AddressSanitizer + UndefinedBehaviorSanitizer =="
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DGIFTFALL_SANITIZE=address -DGIFTFALL_BENCH=OFF -DGIFTFALL_CONTENT=OFF -DGIFTFALL_CONTENT_ROOT="$PWD/build"
echo "== ThreadSanitizer (threaded tests) =="
run_suite build-tsan -DCMAKE_BUILD_TYPE=Debug -DGIFTFALL_SANITIZE=thread -DGIFTFALL_BENCH=OFF -DGIFTFALL_CONTENT=OFF -DGIFTFALL_CONTENT_ROOT="$PWD/build"
