#!/usr/bin/env bash
# Installs what is needed, builds the app and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target trellune
exec ./build/bin/trellune "$@"
