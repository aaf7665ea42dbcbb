#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each on its seeds
# (fuzz/corpus/<target>/) and on what it found before (build-fuzz/corpus/<target>/).
# Usage: scripts/fuzz.sh [seconds per target, default 60]
#        scripts/fuzz.sh --seeds    each target on its seeds for a bounded number of runs (CI)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=60 seedsOnly=0
if [ "${1:-}" = "--seeds" ]; then seedsOnly=1; else seconds=${1:-60}; fi
"$root/scripts/setup.sh"
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVORN_FUZZ=ON -DVORN_TESTS=OFF -DVORN_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target fuzz_targets
# Every target has seeds and every seed folder its target, so neither can be dropped unnoticed.
targets=$(sed -n 's/^vorn_fuzz_target(\([a-z_]*\).*/\1/p' "$root/fuzz/CMakeLists.txt")
for name in $targets; do
    [ -d "$root/fuzz/corpus/$name" ] || { echo "fuzz: $name has no seeds in fuzz/corpus/$name" >&2; exit 1; }
done
for seeds in "$root"/fuzz/corpus/*/; do
    grep -qx "$(basename "$seeds")" <<<"$targets" || { echo "fuzz: no target for the seeds in $seeds" >&2; exit 1; }
done
for name in $targets; do
    seeds="$root/fuzz/corpus/$name"
    if [ "$seedsOnly" = 1 ]; then
        grown=$(mktemp -d) log="$build/$name.log"
        if ! "$build/bin/$name" -runs=2000 -max_total_time=20 -timeout=5 -artifact_prefix="$build/" \
                "$grown" "$seeds" >"$log" 2>&1; then
            cat "$log" >&2
            echo "fuzz: $name failed on its seeds (input kept in $build/)" >&2
            exit 1
        fi
        rm -rf "$grown"
        echo "== $name on its seeds: $(tail -n 1 "$log")"
    else
        echo "== $name for ${seconds}s"
        mkdir -p "$build/corpus/$name"
        "$build/bin/$name" -max_total_time="$seconds" -timeout=5 -artifact_prefix="$build/" "$build/corpus/$name" "$seeds"
    fi
done
