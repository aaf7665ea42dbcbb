#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for a bounded time.
# Usage: scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
"$root/scripts/setup.sh"
command -v clang++ >/dev/null || { apt-get install -y -qq clang libclang-rt-14-dev; }
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVORN_FUZZ=ON -DVORN_TESTS=OFF -DVORN_BENCH=OFF >/dev/null
cmake --build "$root/build-fuzz" --parallel "$(nproc)"
for target in "$root"/build-fuzz/bin/*_fuzz; do
    echo "== $(basename "$target") for ${seconds}s"
    corpus="$root/build-fuzz/corpus/$(basename "$target")"
    mkdir -p "$corpus"
    "$target" -max_total_time="$seconds" -timeout=5 "$corpus"
done
