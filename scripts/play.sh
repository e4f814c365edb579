#!/usr/bin/env bash
# Sets up, builds and starts the game: the executable and the content tree it reads, nothing
# the tests need.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh play
mkdir -p build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGIFTFALL_CONTENT=ON -DGIFTFALL_TESTS=OFF -DGIFTFALL_BENCH=OFF > build.configure.log 2>&1 || { cat build.configure.log; exit 1; }
cmake --build build -j "$(nproc)" --target giftfall
exec ./build/giftfall "$@"
