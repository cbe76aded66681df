#!/usr/bin/env bash
# Builds the profile read benchmark in an optimised build folder of its own, runs it and
# prints the ratios that matter: the one-pass read (load + every key) against inih on the
# same file, and how key-by-key lookups grow against the one-pass read.
# Usage: bench/profile-read-ratios.sh [build folder]   (default: build-bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}

. "$root/bench/common.sh"
build_bench bench_profile_read

json=$(mktemp)
trap 'rm -f "$json"' EXIT
run_gbench "$build/bench/bench_profile_read" >"$json"

python3 - "$json" <<'PY'
import json, sys

runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        runs[b["run_name"]] = b

def ms(run, kind):
    return run[kind] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run["time_unit"]]

layouts = {"0": "one section", "1": "many sections"}
print("One-pass read (load + every key) / inih (parse, store every value); median of 5, CPU time")
def args(prefix):
    """The arguments of every run named prefix/..., in numeric order."""
    found = [name.split("/")[1:] for name in runs if name.startswith(prefix + "/")]
    return sorted(found, key=lambda a: [int(x) for x in a])

for size, layout in args("BM_OnePass"):
    ours = runs[f"BM_OnePass/{size}/{layout}"]
    inih = runs[f"BM_Inih/{size}/{layout}"]
    print(f"  {int(size) >> 20:>2} MB, {layouts[layout]:<13} {int(ours['keys']):>7} keys: "
          f"ours {ms(ours, 'cpu_time'):8.2f} ms, inih {ms(inih, 'cpu_time'):8.2f} ms, "
          f"ratio {ms(ours, 'cpu_time') / ms(inih, 'cpu_time'):.2f}")

print("Key-by-key lookups (one file read per key) / one-pass read, one section")
previous = None
for (size,) in args("BM_KeyByKeyGrowth"):
    keyed = runs[f"BM_KeyByKeyGrowth/{size}"]
    ours = runs[f"BM_OnePassGrowth/{size}"]
    keyed_ms, ours_ms = ms(keyed, "cpu_time"), ms(ours, "cpu_time")
    growth = f", x{keyed_ms / previous[0]:.1f} vs x{ours_ms / previous[1]:.1f} for twice the keys" if previous else ""
    print(f"  {int(keyed['keys']):>5} keys: key-by-key {keyed_ms:8.2f} ms, one pass {ours_ms:6.3f} ms, "
          f"ratio {keyed_ms / ours_ms:6.0f}{growth}")
    previous = (keyed_ms, ours_ms)
PY
