#!/usr/bin/env bash
# Builds the store benchmark in an optimised build folder of its own, runs it and prints
# the figures that matter: load and save time per item at 1k, 10k and 100k items, their
# ratio to the floor of the same bytes read and cut into lines (or written and flushed),
# how the cost per item grows, and the memory of a loaded store of 100k items.
# Usage: bench/store-ratios.sh [build folder]   (default: build-store-bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-store-bench}

. "$root/bench/common.sh"
build_bench bench_store

json=$(mktemp)
trap 'rm -f "$json"' EXIT
run_gbench "$build/bench/bench_store" >"$json"

python3 - "$json" <<'PY'
import json, sys

runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        runs[b["run_name"]] = b

def ms(run):
    return run["real_time" if "real_time" in run["run_name"] else "cpu_time"] * \
        {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run["time_unit"]]

def line(kind, floor, categories):
    ours, base = runs[f"{kind}/{categories}"], runs[f"{floor}/{categories}"]
    items = int(ours["items"])
    print(f"  {categories:>4} x 100 = {items:>6} items: {ms(ours):8.2f} ms, "
          f"{ms(ours) * 1e6 / items:7.0f} ns/item; floor {ms(base):7.2f} ms; "
          f"ratio {ms(ours) / ms(base):.2f}")
    return ms(ours) / items

print("Load (category file + item files into the store) / floor (read the same files whole, "
      "cut into lines); median of 5, CPU time")
per_item = [line("BM_StoreLoad", "BM_LoadFloor", c) for c in (10, 100, 1000)]
print(f"  cost per item, 10k / 1k: {per_item[1] / per_item[0]:.2f}, "
      f"100k / 1k: {per_item[2] / per_item[0]:.2f}")
engine = [runs[f"BM_LoadProfileReadsOnly/{c}"] for c in (10, 100, 1000)]
print("  of which the profile engine (parse every file, read every key): " +
      ", ".join(f"{int(e['items'])} items {ms(e) * 1e6 / e['items']:.0f} ns/item" for e in engine))
print("Files of a save built in memory (no disk) per item")
build = [runs[f"BM_StoreFilesBuild/{c}"] for c in (10, 100, 1000)]
print("  " + ", ".join(f"{int(b['items'])} items {ms(b) * 1e6 / b['items']:.0f} ns" for b in build))
print("Save (build + staged, flushed, committed replacement) / floor (write the same bytes over "
      "the same files and flush them); median of 5, wall time")
for c in (100, 1000):
    ours, base = runs[f"BM_StoreSave/{c}/real_time"], runs[f"BM_SaveFloor/{c}/real_time"]
    print(f"  {c:>4} x 100 items: {ms(ours):8.2f} ms; floor {ms(base):8.2f} ms; "
          f"ratio {ms(ours) / ms(base):.2f}")
PY
"$build/bench/bench_store" --memory
