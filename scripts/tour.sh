#!/usr/bin/env bash
# The screen tour: builds it and draws every registered screen on the demo account, in Hebrew
# and in English, into a folder of PNGs (default build/tour), on a virtual screen.
# Usage: scripts/tour.sh [folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=$(realpath -m "${1:-$root/build/tour}")
"$root/scripts/setup.sh"
"$root/scripts/build.sh" screen_tour
mkdir -p "$folder"
# No session bus: the tour reaches no keyring of the desktop's.
VORN_TOUR_DIR="$folder" env -u DBUS_SESSION_BUS_ADDRESS \
    xvfb-run -a -s "-screen 0 1280x800x24" "$root/build/bin/screen_tour"
