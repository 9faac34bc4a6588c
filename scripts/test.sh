#!/usr/bin/env bash
# Installs what is needed, builds one Debug tree under AddressSanitizer and
# UndefinedBehaviorSanitizer (core and interface as shared libraries, the
# benchmarks included) and runs every test in it with a desktop secret
# service, then the tests that behave differently without one once more
# without it; runs every fuzz target briefly. Prints the time of each phase.
set -euo pipefail
cd "$(dirname "$0")/.."

phase_start=$SECONDS
phase() {
  local now=$SECONDS
  [ -n "${phase_name:-}" ] && echo "test.sh: phase '$phase_name' took $((now - phase_start)) s"
  phase_name="$1"
  phase_start=$now
}

phase setup
./scripts/setup.sh

jobs="$(nproc)"
work_dir="$(mktemp -d)"
display_pid=""
cleanup() {
  local status=$?
  [ -n "$display_pid" ] && kill "$display_pid" 2>/dev/null
  # A failed run shows what the display server said: a test that could not
  # open the display is explained there.
  if [ "$status" -ne 0 ] && [ -s "$work_dir/xvfb.log" ]; then
    echo "test.sh: the virtual display's log:" >&2
    tail -n 50 "$work_dir/xvfb.log" >&2
  fi
  rm -rf "$work_dir"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$work_dir"

# The compiler cache, shared with every other clone on this machine: paths
# below the checkout are hashed relative to it and the build folder's own path
# is left out, so a clone in another folder hits what a build here left for
# units without a precompiled header (clang's argument naming the header
# keeps its absolute path).
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"

# One X server for the whole run. -displayfd writes the display number once
# the server accepts connections; the test processes wait for it too.
# -noreset: by default the server resets whenever its last client leaves, and
# drops a connection that arrives meanwhile; test processes come and go all
# through the run, so one starting at such a moment could not open the display.
start_display() {
  local fifo="$work_dir/display"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>"$work_dir/xvfb.log" &
  display_pid=$!
  local number
  if ! read -r -t 60 number <"$fifo"; then
    echo "test.sh: the virtual display did not start" >&2
    cat "$work_dir/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=":$number"
}

# ctest_in DIR COMMAND...: runs COMMAND (ctest, or a wrapper that runs it) in
# DIR inside a session bus of its own.
ctest_in() {
  local dir="$1"
  shift
  (cd "$dir" && dbus-run-session -- "$@")
}
ctest_args=(-j"$jobs" --output-on-failure --timeout 300)

# Line tables only, compressed: stack traces and sanitizer reports keep their
# files and lines, and the tree stays a few gigabytes.
lean_debug=(-DCMAKE_CXX_FLAGS_DEBUG="-g1 -gz" -DCMAKE_C_FLAGS_DEBUG="-g1 -gz")

# clang compiles this tree in less than half the time GCC takes: most of a
# unit's time goes into the code the sanitizers add, which clang generates
# faster. The app's own build (scripts/run.sh) uses clang too.
phase build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRELLUNE_WERROR=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTRELLUNE_SANITIZE=ON -DTRELLUNE_SHARED_LIBS=ON -DTRELLUNE_UNITY_BUILD=ON "${lean_debug[@]}"
cmake --build build

phase tests
start_display
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest_in build "$PWD/scripts/with_secret_service.sh" ctest "${ctest_args[@]}"

# The secret service's own case without a service: the key of remembered
# passwords then lives in a file. (Run directly: ctest would list the cases of
# every test binary again first.) In a process of its own: one that reached
# the session bus keeps it, and the case skips. The phase fails unless the
# case ran and was not skipped. The tests that start the real application
# give it a desktop of their own, without a service.
phase "tests without a secret service"
no_service_report="$work_dir/without-secret-service.xml"
ctest_in build env QT_LOGGING_RULES="trellune.debug=false" \
    ./tests/bin/database_test --gtest_filter='SecretServiceTest.WithoutASecretServiceTheKeyIsKeptInTheUserOnlyFile' \
    --gtest_output="xml:$no_service_report"
if ! grep -q 'result="completed"' "$no_service_report" || grep -q 'result="skipped"' "$no_service_report"; then
  echo "test.sh: the case without a secret service did not run" >&2
  exit 1
fi

# Every parser of outside input under libFuzzer for a few seconds (a small
# clang tree of just the parser sources; scripts/fuzz.sh runs one longer).
phase fuzz
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTRELLUNE_FUZZ_SECONDS=5
cmake --build build-fuzz
(cd build-fuzz && ctest "${ctest_args[@]}")

phase done
