#!/usr/bin/env bash
# Sets up, checks the format, builds and runs every test: once optimised (each benchmark run
# once among them; then replays recorded and played in a real window under Xvfb), once under
# AddressSanitizer + UndefinedBehaviorSanitizer, the threaded tests (audio, the log, a whole
# game with music and effects) under ThreadSanitizer, and the web build played in Chromium. The sanitizer trees build only the tests they run (and what
# those start); the web build packs the content the optimised build generated.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
bash scripts/setup.sh web

jobs=$(nproc)
configure() {
  local dir=$1; shift
  mkdir -p "$dir"
  cmake -S . -B "$dir" -G Ninja -DGIFTFALL_WERROR=ON -DGIFTFALL_TESTS=ON "$@" > "$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; exit 1; }
}
# Every test of a tree runs, and ctest fails on a tree without any (--no-tests=error). The run
# must also count at least the tests the tree defines (tests/defined_tests.txt: each test
# binary's cases and every other test), or a tree that lost some would pass on the rest. The
# caller's GIFTFALL_DATA and GIFTFALL_HOME are set to places no test may use: every test reads
# this build's content and writes into a scratch folder of its own.
run_tests() {
  local dir=$1 defined=0 ran log
  log=$dir/ctest.log
  rm -rf "$dir/not-a-test-folder"
  GIFTFALL_DATA=$PWD/$dir/not-the-content GIFTFALL_HOME=$PWD/$dir/not-a-test-folder \
    ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" --timeout 600 2>&1 | tee "$log"
  while read -r kind what; do
    case $kind in
      gtest) defined=$((defined + $("$what" --gtest_list_tests | grep -c '^  '))) ;;
      test) defined=$((defined + 1)) ;;
    esac
  done < "$dir/tests/defined_tests.txt"
  ran=$(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$log")
  if [ -e "$dir/not-a-test-folder" ]; then
    echo "FAIL: a test wrote into the caller's GIFTFALL_HOME"
    exit 1
  fi
  if [ "$defined" -eq 0 ] || [ "${ran:-0}" -lt "$defined" ]; then
    echo "FAIL: $dir ran ${ran:-no} tests of the $defined it defines"
    exit 1
  fi
}

echo "== format (clang-format, .clang-format at the root) =="
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

echo "== optimised build =="
configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGIFTFALL_BENCH=ON -DGIFTFALL_CONTENT=ON \
  -DGIFTFALL_CONTENT_ROOT="$PWD/build"
cmake --build build -j "$jobs"
run_tests build

echo "== replays in a real window (Xvfb, the real clock) =="
bash scripts/replay-window.sh build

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

echo "== web build, played in Chromium =="
GIFTFALL_CONTENT_ROOT="$PWD/build" bash scripts/web.sh --no-serve --zip
GIFTFALL_NATIVE="$PWD/build/giftfall" GIFTFALL_NATIVE_DATA="$PWD/build" \
  node tests/web/browser_test.mjs build-web/site
