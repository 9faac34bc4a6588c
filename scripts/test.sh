#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors and runs every test
# with a desktop secret service, runs every fuzz target briefly, then builds
# again with AddressSanitizer and UndefinedBehaviorSanitizer and runs the
# suite once more, without one.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

jobs="$(nproc)"
runtime_dir="$(mktemp -d)"
trap 'rm -rf "$runtime_dir"' EXIT
export XDG_RUNTIME_DIR="$runtime_dir"

# run_suite DIR [WRAPPER...]: the wrapper runs ctest inside the session bus.
# A test whose process cannot reach the virtual display at start-up aborts
# before it runs; such a test gets one more try.
run_suite() {
  local dir="$1"
  shift
  (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- \
      "$@" ctest -j"$jobs" --output-on-failure --timeout 300 --repeat until-pass:2)
}

# Both trees keep line tables only, compressed: stack traces and sanitizer
# reports keep their files and lines, and the trees stay a few gigabytes
# instead of filling the disk with a hundred test binaries' debug information.
lean_debug=(-DCMAKE_CXX_FLAGS_DEBUG="-g1 -gz" -DCMAKE_C_FLAGS_DEBUG="-g1 -gz")

# free_tree DIR: with TRELLUNE_FREE_DISK=1 (CI), a tree whose tests have run
# is removed before the next one is built.
free_tree() {
  if [ "${TRELLUNE_FREE_DISK:-0}" = "1" ]; then
    rm -rf "$1"
  fi
}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRELLUNE_WERROR=ON "${lean_debug[@]}"
cmake --build build
run_suite build "$PWD/scripts/with_secret_service.sh"
free_tree build

# Every parser of outside input under libFuzzer for a few seconds (a small
# clang tree of just the parser sources; scripts/fuzz.sh runs one longer).
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTRELLUNE_FUZZ_SECONDS=5
cmake --build build-fuzz
(cd build-fuzz && ctest -j"$jobs" --output-on-failure --timeout 300)
free_tree build-fuzz

if [ "${TRELLUNE_SKIP_SANITIZERS:-0}" != "1" ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRELLUNE_WERROR=ON \
      -DTRELLUNE_SANITIZE=ON -DTRELLUNE_SHARED_LIBS=ON -DTRELLUNE_BUILD_BENCH=OFF "${lean_debug[@]}"
  cmake --build build-asan
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  run_suite build-asan
fi
