#!/usr/bin/env bash
# Builds the drop benchmark in an optimised build folder of its own and prints the figures
# that matter: a drop of 1k and of 10k real files on a loaded main window, per file and how
# that grows from 1k to 10k (linear is 1.00), against the same items and rows made without
# the drop (AddItem and AppendItemRow) and against the store's AddItem alone, each run in
# fresh processes in turn, five times; the median counts.
# Usage: bench/drop-ratios.sh [build folder]   (default: build-drop-bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-drop-bench}

. "$root/bench/common.sh"
build_bench bench_drop

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
results="$work/results"
for files in 1000 10000; do
  folder="$work/drop$files"
  "$build/bench/bench_drop" make "$folder" "$files" 2>"$work/log" || { cat "$work/log"; exit 1; }
  for _ in 1 2 3 4 5; do
    for mode in drop rows store; do
      "$build/bench/bench_drop" "$mode" "$folder" >>"$results" 2>"$work/log" ||
        { cat "$work/log"; exit 1; }
    done
  done
  rm -rf "$folder"
done

python3 - "$results" <<'PY'
import json, statistics, sys

runs = {}
for line in open(sys.argv[1]):
    run = json.loads(line)
    runs.setdefault((run["mode"], run["files"]), []).append(run["ms"])

def per_file_us(mode, files):
    return statistics.median(runs[(mode, files)]) * 1000 / files

labels = {"drop": "drop on the window       ",
          "rows": "AddItem + AppendItemRow  ",
          "store": "AddItem alone (no rows)  "}
sizes = sorted({files for _, files in runs})
print("Drop of real files on a loaded main window, one category open; median of 5 processes")
for mode in ("drop", "rows", "store"):
    figures = ", ".join(f"{files // 1000}k {per_file_us(mode, files):7.2f} us/file"
                        for files in sizes)
    growth = per_file_us(mode, sizes[-1]) / per_file_us(mode, sizes[0])
    print(f"  {labels[mode]}: {figures}; per-file growth {sizes[-1] // 1000}k/{sizes[0] // 1000}k"
          f" {growth:.2f}")
for files in sizes:
    drop = per_file_us("drop", files)
    print(f"  {files // 1000}k: drop / (AddItem + AppendItemRow) {drop / per_file_us('rows', files):.2f},"
          f" drop / AddItem alone {drop / per_file_us('store', files):.1f}")
PY
