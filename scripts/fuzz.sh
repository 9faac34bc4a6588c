#!/usr/bin/env bash
# Runs one fuzz target for longer: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
# The targets are the fuzz_* programs of fuzz/CMakeLists.txt. The run starts
# from the seeds in fuzz/corpus/TARGET and keeps the inputs it finds in
# build-fuzz/scratch/TARGET; an input that crashes is written to
# build-fuzz/crash-* (once mended, add it to the seeds as a regression case).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ]; then
  echo "usage: $0 TARGET SECONDS [libFuzzer options...]" >&2
  exit 2
fi
target="$1"
seconds="$2"
shift 2

cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ > /dev/null
cmake --build build-fuzz --target "$target"
mkdir -p "build-fuzz/scratch/$target"
cd build-fuzz
exec "./$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$PWD/" "$@" "scratch/$target" "../fuzz/corpus/$target"
