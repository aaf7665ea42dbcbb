#!/usr/bin/env bash
# Builds and runs the benchmarks on a generated large account (measured, never asserted).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
"$root/build/bin/dataset_bench" "$@"
"$root/build/bin/account_bench" "$@"
"$root/build/bin/workerspower_bench" "$@"
"$root/build/bin/bank_bench" "$@"
"$root/build/bin/invoices_bench" "$@"
"$root/build/bin/productsinvoice_bench" "$@"
