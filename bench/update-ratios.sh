#!/usr/bin/env bash
# Builds the update benchmark in an optimised build folder of its own and runs it: the whole
# update program on one package against curl -o plus sha256sum of the same file (and against
# that plus 7-Zip's unpacking), in the same run, with the peak memory of each.
# Usage: bench/update-ratios.sh [build folder] [megabytes] [rounds]
#        (defaults: build-update-bench, 200, 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-update-bench}
megabytes=${2:-200}
rounds=${3:-5}

. "$root/bench/common.sh"
build_bench bench_update
QT_QPA_PLATFORM=offscreen "$build/bench/bench_update" "$megabytes" "$rounds"
