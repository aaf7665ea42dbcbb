#!/usr/bin/env bash
# Sets up, builds and starts the program on the embedded local database. On a first run it
# creates a demo grower account, stores its login, and prints the login id and password once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" vorn vorn-admin   # the tests and benchmarks are scripts/test.sh's
if ! "$root/build/bin/vorn-admin" has-login; then
    "$root/build/bin/vorn-admin" create-demo --store-login
fi
exec "$root/build/bin/vorn" "$@"
