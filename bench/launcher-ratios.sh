#!/usr/bin/env bash
# Builds the whole-launcher load benchmark in an optimised build folder of its own and
# prints the figures that matter: the load time (without the designed pauses) at 1k, 10k
# and 100k items pointing at real files, per item and how that grows, with the icons and
# with the icons aside, and the peak memory of the launcher with 100k items against the
# same launcher with none. Each load runs three times in fresh processes; the median counts.
# Usage: bench/launcher-ratios.sh [build folder]   (default: build-launcher-bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-launcher-bench}

. "$root/bench/common.sh"
build_bench bench_launcher_load

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
results="$work/results"
for categories in 0 10 100 1000; do
  store="$work/store$categories"
  "$build/bench/bench_launcher_load" make "$store" "$categories" 100 2>"$work/log" ||
    { cat "$work/log"; exit 1; }
  for _ in 1 2 3; do
    "$build/bench/bench_launcher_load" load "$store" >>"$results" 2>"$work/log" ||
      { cat "$work/log"; exit 1; }
  done
  rm -rf "$store"
done

python3 - "$results" <<'PY'
import json, statistics, sys

runs = {}
for line in open(sys.argv[1]):
    run = json.loads(line)
    runs.setdefault(run["items"], []).append(run)

def median(items, key):
    return statistics.median(r[key] for r in runs[items])

print("Load at the first activation, designed pauses answered at once; median of 3 processes")
print("  phase 1 = read the files, category rows, one item view per category;"
      " phase 2 = item rows with icons")
per_item, aside_per_item = {}, {}
for items in sorted(runs):
    if items == 0:
        continue
    p1, p2, icons = median(items, "phase1_ms"), median(items, "phase2_ms"), median(items, "icons_ms")
    total = p1 + p2
    per_item[items] = total * 1000 / items
    aside_per_item[items] = (total - icons) * 1000 / items
    print(f"  {items:>6} items: phase 1 {p1:9.1f} ms, phase 2 {p2:9.1f} ms, total {total:9.1f} ms"
          f" = {per_item[items]:6.1f} us/item; icons {icons:8.1f} ms"
          f" ({icons * 1000 / items:5.1f} us/item); icons aside {aside_per_item[items]:6.1f} us/item")
base = min(per_item)
for items in sorted(per_item):
    if items != base:
        print(f"  per-item cost {items // 1000}k / {base // 1000}k: with icons "
              f"{per_item[items] / per_item[base]:.2f}, icons aside "
              f"{aside_per_item[items] / aside_per_item[base]:.2f}")
largest = max(runs)
empty, full = median(0, "peak_kib"), median(largest, "peak_kib")
print(f"Peak memory (getrusage maxrss) after the load: {largest} items {full / 1024:.1f} MiB,"
      f" no store {empty / 1024:.1f} MiB; ratio {full / empty:.2f},"
      f" {(full - empty) * 1024 / largest:.0f} bytes per item")
phase1 = median(largest, "phase1_rss_kib")
print(f"  of which after phase 1 (store, category rows, {largest // 100} empty item views):"
      f" {(phase1 - empty) / 1024:.1f} MiB; item rows with icons: {(full - phase1) / 1024:.1f} MiB"
      f" = {(full - phase1) * 1024 / largest:.0f} bytes per row")
PY
