#!/usr/bin/env bash
# Builds the whole-launcher benchmark in an optimised build folder of its own and prints
# the search figures: on stores of 1k, 10k and 100k items, the time from a key to the
# updated result list (filter and list update) against a plain substring scan of the same
# names in the same run, and the memory the search index adds against the launcher's.
# Usage: bench/search-ratios.sh [build folder]   (default: build-launcher-bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-launcher-bench}

. "$root/bench/common.sh"
build_bench bench_launcher_load

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
results="$work/results"
for categories in 10 100 1000; do
  store="$work/store$categories"
  "$build/bench/bench_launcher_load" make "$store" "$categories" 100 2>"$work/log" ||
    { cat "$work/log"; exit 1; }
  for _ in 1 2 3; do
    "$build/bench/bench_launcher_load" search "$store" >>"$results" 2>"$work/log" ||
      { cat "$work/log"; exit 1; }
  done
  rm -rf "$store"
done

python3 - "$results" <<'PY'
import json, statistics, sys
from collections import defaultdict

runs = defaultdict(list)
for line in open(sys.argv[1]):
    run = json.loads(line)
    runs[run["items"]].append(run)

print("Search, per key: filter and result list update against a plain substring scan of the")
print("same names (medians of 3 fresh processes; the index is made when the window is idle")
print("after the load, and kept while the items and their usage stay unchanged)")
for items, group in sorted(runs.items()):
    keys = defaultdict(list)
    for run in group:
        for key in run["keys"]:
            keys[(key["text"], key["first"])].append(key)
    later, worst = [], 0.0
    for (text, first), samples in keys.items():
        key_ms = statistics.median(s["key_ms"] for s in samples)
        filter_ms = statistics.median(s["filter_ms"] for s in samples)
        scan_ms = statistics.median(s["scan_ms"] for s in samples)
        if first:
            print(f"  {items:6d} items, first key '{text}': {key_ms:7.2f} ms (scan {scan_ms:6.2f} ms)")
        else:
            later.append((key_ms, filter_ms, scan_ms))
            worst = max(worst, key_ms)
    key_ms, filter_ms, scan_ms = (statistics.median(k[i] for k in later) for i in range(3))
    print(f"  {items:6d} items, later keys: median {key_ms:6.2f} ms, worst {worst:6.2f} ms; "
          f"scan {scan_ms:6.2f} ms; ratio {key_ms / scan_ms:.2f}")
    print(f"  {items:6d} items, the filter alone (no list update): median {filter_ms:6.2f} ms; "
          f"ratio to the scan {filter_ms / scan_ms:.2f}")
    index = statistics.median(r["index_kib"] for r in group)
    rss = statistics.median(r["rss_kib"] for r in group)
    print(f"  {items:6d} items, index {index / 1024:.1f} MiB of {rss / 1024:.1f} MiB "
          f"({100 * index / rss:.1f}%)")
PY
