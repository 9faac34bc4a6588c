#!/usr/bin/env bash
# Installs what is needed, builds the app and starts it.
#
#   scripts/run.sh [APP ARGUMENTS...]
#   scripts/run.sh --fake-radio [SCENARIO.json] [APP ARGUMENTS...]
#
# The app builds in build-app/ (RelWithDebInfo, warnings not fatal), apart
# from the test tree in build/.
#
# With --fake-radio, the tests' fake radio is built too and started on
# 127.0.0.1 with the scenario (by default tests/support/scenarios/sample.json);
# the address and port to type into the connect screen's TCP tab are printed,
# and the app runs with a home of its own, build-app/fake-radio-home/ (remove
# it to start afresh), which the radio's data never leaves. The frames the
# radio receives and sends are logged in that folder. The fake radio stops
# when the app ends.
set -euo pipefail

fake_radio=0
scenario=""
if [ "${1:-}" = "--fake-radio" ]; then
  fake_radio=1
  shift
  if [ "$#" -gt 0 ] && [[ "$1" == *.json ]]; then
    scenario="$(realpath "$1")"
    shift
  fi
fi

cd "$(dirname "$0")/.."
./scripts/setup.sh

build=build-app
targets=(trellune)
if [ "$fake_radio" = 1 ]; then
  targets+=(trellune-fake-radio)
fi
# Built with clang, the compiler the test suite's tree is built and checked with.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELLUNE_WERROR=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTRELLUNE_BUILD_BENCH=OFF
cmake --build "$build" --target "${targets[@]}"

if [ "$fake_radio" = 0 ]; then
  exec "./$build/bin/trellune" "$@"
fi

scenario="${scenario:-$PWD/tests/support/scenarios/sample.json}"
home="$PWD/$build/fake-radio-home"
mkdir -p "$home"
log="$home/fake-radio.log"

# The radio prints its port first, then a line per frame.
exec {radio_output}< <(exec "./$build/bin/trellune-fake-radio" "$scenario" </dev/null)
radio_pid=$!
trap 'kill "$radio_pid" 2>/dev/null || true' EXIT
if ! read -r first_line <&"$radio_output"; then
  echo "run.sh: the fake radio did not start" >&2
  exit 1
fi
port="${first_line//[^0-9]/}"
cat <&"$radio_output" >"$log" &

echo
echo "Fake radio on 127.0.0.1, port $port (scenario $scenario)."
echo "In the app: Connect, the WIFI tab, IP Address 127.0.0.1, Port $port, Connect."
echo "Its frames are logged in $log."
echo

status=0
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
  "./$build/bin/trellune" "$@" || status=$?
exit "$status"
