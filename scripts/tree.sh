# Sourced by the long-run scripts: `tree DIR CMAKE_OPTIONS...` configures a build tree the first
# time (a tree that exists is reused as it stands, whatever made it). The tree reads the content
# from GIFTFALL_CONTENT_ROOT when that is set; otherwise from where the optimised tree `build`
# reads it, which (made here, as scripts/test.sh makes it) generates it first.
jobs=${GIFTFALL_JOBS:-$(nproc)}

tree() {
  local dir=$1; shift
  if [ -f "$dir/CMakeCache.txt" ]; then return; fi
  local content=(-DGIFTFALL_CONTENT=OFF -DGIFTFALL_CONTENT_ROOT="${GIFTFALL_CONTENT_ROOT:-}")
  if [ -z "${GIFTFALL_CONTENT_ROOT:-}" ]; then
    if [ "$dir" = build ]; then
      content=(-DGIFTFALL_CONTENT=ON -DGIFTFALL_CONTENT_ROOT="$PWD/build")
    else
      tree build -DCMAKE_BUILD_TYPE=RelWithDebInfo
      if grep -q '^GIFTFALL_CONTENT:BOOL=ON' build/CMakeCache.txt; then
        cmake --build build -j "$jobs" --target content
      fi
      content=(-DGIFTFALL_CONTENT=OFF
        -DGIFTFALL_CONTENT_ROOT="$(sed -n 's/^GIFTFALL_CONTENT_ROOT:PATH=//p' build/CMakeCache.txt)")
    fi
  fi
  mkdir -p "$dir"
  cmake -S . -B "$dir" -G Ninja -DGIFTFALL_WERROR=ON -DGIFTFALL_TESTS=ON -DGIFTFALL_BENCH=OFF "${content[@]}" "$@" \
    > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
}
