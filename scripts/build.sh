#!/usr/bin/env bash
# Configures and builds into build/: everything (program, tests, benchmarks), or only the
# targets named (scripts/build.sh vorn vorn-admin).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if (($#)); then
    cmake --build "$root/build" --parallel "$(nproc)" --target "$@"
else
    cmake --build "$root/build" --parallel "$(nproc)"
fi
