#!/usr/bin/env bash
# Builds the hotkey benchmark in an optimised build folder of its own and prints the
# figures that matter: on a virtual X server without a window manager, the time from
# "xdotool key" to the X server's map event of the launcher's main window, against the same
# for a bare Qt window toggled by the same grab, in alternating blocks of one run, and
# their ratio. The unmap (hide) times are shown beside them, and the same again with the
# key sent straight through XTEST, which leaves xdotool's own start out of the times.
# Usage: bench/hotkey-ratios.sh [build folder] [rounds per block]
#        (defaults: build-hotkey-bench, 100; three blocks of each)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-hotkey-bench}
rounds=${2:-100}

. "$root/bench/common.sh"
build_bench bench_hotkey

work=$(mktemp -d)
server=
program=
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null && wait "$program" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The server writes its display number and a line end once it accepts clients.
Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$work/display" 2>/dev/null &
server=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
number=$(head -n1 "$work/display")
[ -n "$number" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
unset XDG_SESSION_TYPE
mkdir -m 700 "$work/runtime"

# The launcher in a folder of its own, with the hotkey Ctrl+Alt+K in its settings.
mkdir -p "$work/launcher/data"
cp "$build/app/launcher" "$work/launcher/"
printf '[data]\r\nAuthor=OlvadiII\r\nDiaphaneity=0\r\nWidth=600\r\nHeight=340\r\nCtrl=1\r\nAlt=1\r\nShift=0\r\nKey=75\r\nClassFont=\xcb\xce\xcc\xe5\r\nClassFontBold=0\r\nClassFontColor=0\r\nClassBgColor=33023\r\nItemFont=\xcb\xce\xcc\xe5\r\nItemFontBold=0\r\nItemFontColor=0\r\n' \
  >"$work/launcher/data/set.data"

# measure TITLE PROGRAM...: starts the program, watches its window, ends it.
measure() {
  local title=$1
  shift
  LAUNCHER_MESSAGEBOX_ANSWERS=1 "$@" >/dev/null 2>&1 &
  program=$!
  for mode in xdotool xtest; do
    "$build/bench/bench_hotkey_watch" "$title" "$rounds" "$mode" >>"$work/results"
  done
  kill "$program"
  wait "$program" 2>/dev/null || true
  program=
}

for _ in 1 2 3; do
  measure "[Olvadi II] (1.0.0.3)" "$work/launcher/launcher"
  measure "bare hotkey window" "$build/bench/bench_hotkey_window"
done

python3 - "$work/results" <<'PY'
import json, statistics, sys

runs = {}
for line in open(sys.argv[1]):
    run = json.loads(line)
    entry = runs.setdefault((run["mode"], run["title"]), {"show_us": [], "hide_us": []})
    for key in entry:
        entry[key] += run[key]

def summary(values):
    q = statistics.quantiles(values, n=10)
    return statistics.median(values), q[0], q[-1]

programs = (("[Olvadi II] (1.0.0.3)", "launcher"), ("bare hotkey window", "bare Qt "))
for mode, start in (("xdotool", "xdotool started"), ("xtest", "key sent through XTEST")):
    print(f"Hotkey press ({start}) to the X server's event, Xvfb without a window manager;"
          " microseconds, median (10th-90th percentile)")
    medians = {}
    for title, label in programs:
        run = runs[(mode, title)]
        show, show_low, show_high = summary(run["show_us"])
        hide, hide_low, hide_high = summary(run["hide_us"])
        medians[label] = show
        print(f"  {label}: shown (map) {show:7.0f} ({show_low:6.0f}-{show_high:6.0f}); "
              f"hidden (unmap) {hide:7.0f} ({hide_low:6.0f}-{hide_high:6.0f}); "
              f"{len(run['show_us'])} rounds")
    launcher, bare = medians["launcher"], medians["bare Qt "]
    print(f"  ratio launcher / bare Qt window (medians, press to map): {launcher / bare:.2f};"
          f" difference {launcher - bare:.0f} us")
PY
