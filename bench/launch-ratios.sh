#!/usr/bin/env bash
# Builds the launch benchmark in an optimised build folder of its own, runs it and prints
# the figures that matter: the start latency (from the request to the started program's
# main) through ShellOpen against a bare posix_spawn of the same program in the same run,
# their ratio, and how long each call holds its caller.
# Usage: bench/launch-ratios.sh [build folder] [rounds]   (defaults: build-launch-bench, 500)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-launch-bench}
rounds=${2:-500}

. "$root/bench/common.sh"
build_bench bench_launch

json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$build/bench/bench_launch" "$rounds" >"$json"

python3 - "$json" <<'PY'
import json, statistics, sys

run = json.load(open(sys.argv[1]))

def quantiles(values):
    q = statistics.quantiles(values, n=10)
    return statistics.median(values), q[0], q[-1]

print(f"Start latency, request to the child's main; {run['rounds']} alternating rounds, "
      "microseconds (median, 10th-90th percentile)")
medians = {}
for name, label in (("shell_open", "ShellOpen  "), ("posix_spawn", "posix_spawn")):
    main, low, high = quantiles(run[name]["main_us"])
    back, back_low, back_high = quantiles(run[name]["return_us"])
    medians[name] = main
    print(f"  {label}: to main {main:7.1f} ({low:7.1f}-{high:7.1f}); "
          f"call returns after {back:7.1f} ({back_low:7.1f}-{back_high:7.1f})")
print(f"  ratio ShellOpen / posix_spawn (medians, to main): "
      f"{medians['shell_open'] / medians['posix_spawn']:.2f}")
PY
