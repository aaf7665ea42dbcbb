#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
cd "$root/build"
export QT_QPA_PLATFORM=offscreen
# Stored passwords live in the keyring: give the tests a session bus with a fresh, unlocked
# keyring of their own, so no real keyring is touched.
keyrings=$(mktemp -d)
trap 'rm -rf "$keyrings"' EXIT
export XDG_DATA_HOME="$keyrings"
dbus-run-session -- sh -c '
    printf "vorn-tests" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
    ctest --output-on-failure --parallel "$(nproc)" "$@" &&
    echo "Again, with every list read one row at a time:" &&
    VORN_FETCH_BATCH=1 ctest --output-on-failure --parallel "$(nproc)" "$@"' sh "$@"
# The whole suite also builds the fuzz targets with clang and runs each on its seeds, so they
# cannot stop building unnoticed; a run of chosen tests (-R, -L) leaves them.
if [ $# -eq 0 ]; then
    "$root/scripts/fuzz.sh" --seeds
fi
