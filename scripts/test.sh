#!/usr/bin/env bash
# Sets up, checks the format, builds and runs every test: once optimised, once under
# AddressSanitizer + UndefinedBehaviorSanitizer, and the threaded audio tests under
# ThreadSanitizer. The sanitizer trees build only the tests they run (and what those start).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test

jobs=$(nproc)
configure() {
  local dir=$1; shift
  mkdir -p "$dir"
  cmake -S . -B "$dir" -G Ninja -DGIFTFALL_WERROR=ON -DGIFTFALL_TESTS=ON "$@" > "$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; exit 1; }
}
run_tests() {
  ctest --test-dir "$1" --output-on-failure -j "$jobs" --timeout 600
}

echo "== format (clang-format, .clang-format at the root) =="
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

echo "== optimised build =="
configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGIFTFALL_BENCH=ON -DGIFTFALL_CONTENT=ON \
  -DGIFTFALL_CONTENT_ROOT="$PWD/build"
cmake --build build -j "$jobs"
run_tests build

# Both sanitizer trees read the content the optimised build generated.
echo "== AddressSanitizer + UndefinedBehaviorSanitizer =="
configure build-asan -DCMAKE_BUILD_TYPE=Debug -DGIFTFALL_SANITIZE=address -DGIFTFALL_BENCH=OFF \
  -DGIFTFALL_CONTENT=OFF -DGIFTFALL_CONTENT_ROOT="$PWD/build"
cmake --build build-asan -j "$jobs" --target giftfall_tests
run_tests build-asan

echo "== ThreadSanitizer (threaded tests) =="
configure build-tsan -DCMAKE_BUILD_TYPE=Debug -DGIFTFALL_SANITIZE=thread -DGIFTFALL_BENCH=OFF \
  -DGIFTFALL_CONTENT=OFF -DGIFTFALL_CONTENT_ROOT="$PWD/build"
cmake --build build-tsan -j "$jobs" --target giftfall_tests
run_tests build-tsan
