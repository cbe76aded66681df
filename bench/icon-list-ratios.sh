#!/usr/bin/env bash
# Builds the icon list benchmark in an optimised build folder of its own and prints the
# figures that matter: filling the item editor's icon list from a program file of 300 icon
# groups, per icon, against Qt's own ICO reader decoding the same 32 x 32 images in the same
# rounds; the same list filled from Qt-decoded images (the cost of repainting after every
# icon); and the icon reader alone against Qt's reader. Medians over the rounds.
# Usage: bench/icon-list-ratios.sh [build folder] [rounds]   (defaults: build-icon-list-bench, 7)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-icon-list-bench}
rounds=${2:-7}

. "$root/bench/common.sh"
build_bench bench_icon_list

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/bench_icon_list" "$work" "$rounds" >"$work/result"

python3 - "$work/result" <<'PY'
import json, statistics, sys

run = json.load(open(sys.argv[1]))
icons = run["icons"]

def per_icon_us(key):
    return statistics.median(run[key + "_ms"]) * 1000 / icons

fill, reader = per_icon_us("fill"), per_icon_us("reader")
qt, qt_list = per_icon_us("qt"), per_icon_us("qt_list")
print(f"Icon list of a program file of {icons} icon groups; median of {len(run['fill_ms'])} rounds,"
      " microseconds per icon")
print(f"  item editor's list (ShowAllIcons, progress window, events per icon): {fill:8.1f}")
print(f"  the same list from Qt-decoded images, same progress and events:     {qt_list:8.1f}")
print(f"  icon reader alone (FileIconList, no widget):                        {reader:8.1f}")
print(f"  Qt's ICO reader alone, same images from memory:                     {qt:8.1f}")
print(f"  ratios: list / Qt reader {fill / qt:.1f}; list / Qt-decoded list {fill / qt_list:.2f};"
      f" reader / Qt reader {reader / qt:.2f}")
PY
