#!/usr/bin/env bash
# Builds the launcher's start benchmark in two optimised build folders of its own, one with
# the web panel's browser view and one without it, and prints the figures that matter: the
# start-up time (process start to the loaded main window) and the peak memory of the
# launcher whose panel has not loaded a page yet against the launcher built without the
# view, started alternately in the same run, with their ratios; the same launcher with the
# browser engine's library linked in from the start, for scale; and the memory once the
# panel shows its first page (a page from a local nginx).
# Usage: bench/web-ratios.sh [build folder prefix] [starts]   (defaults: build-web-bench, 20)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${1:-$root/build-web-bench}
starts=${2:-20}

. "$root/bench/common.sh"
cmake -S "$root" -B "$prefix-view" -G Ninja -DLAUNCHER_WEB_VIEW=ON >/dev/null
cmake -S "$root" -B "$prefix-none" -G Ninja -DLAUNCHER_WEB_VIEW=OFF >/dev/null
build=$prefix-view build_bench bench_web_start
ninja -C "$prefix-view" -j"${JOBS:-2}" page_view >/dev/null
build=$prefix-none build_bench bench_web_start

work=$(mktemp -d)
nginx_pid=
trap '[ -n "$nginx_pid" ] && kill "$nginx_pid"; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" "$work/view" "$work/none" "$work/page"
chmod 700 "$XDG_RUNTIME_DIR"
ln -s "$prefix-view/app/libpage_view.so" "$work/view/"
ln -s "$prefix-view/app/libpage_view.so" "$work/page/"
engine=$(find /usr/lib -name 'libQt6WebEngineWidgets.so.6' | head -n1)

results=$work/results
start() {  # start KIND: one start of that launcher, its figures appended to the results
  case $1 in
    none) "$prefix-none/bench/bench_web_start" measure "$work/none" ;;
    view) "$prefix-view/bench/bench_web_start" measure "$work/view" ;;
    eager) LD_PRELOAD=$engine "$prefix-none/bench/bench_web_start" measure "$work/none" 2>/dev/null ;;
  esac | sed "s/^/$1 /" >>"$results"
}
# Rounds in alternating order, so that neither kind always starts right after the other.
for ((i = 0; i < starts; i++)); do
  if ((i % 2)); then order="view none eager"; else order="eager none view"; fi
  for kind in $order; do start "$kind"; done
done

# A page for the memory after the first page: nginx on a free loopback port.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$work/www/tool"
printf 'http://127.0.0.1:%s/box\r\n' "$port" >"$work/www/tool/boxlist.txt"
cat >"$work/www/box" <<'HTML'
<html><body style="background:rgb(0,200,0)"><h1>A page of the panel</h1>
<p>Text, a list and a picture drawn by the page.</p><ul><li>one</li><li>two</li></ul>
<canvas id="c" width="200" height="80"></canvas>
<script>const c = document.getElementById('c').getContext('2d');
c.fillStyle = 'rgb(0,0,200)'; c.fillRect(10, 10, 180, 60);</script></body></html>
HTML
cat >"$work/nginx.conf" <<CONF
master_process off; daemon off; pid nginx.pid; error_log error.log;
events { worker_connections 16; }
http { access_log off; default_type text/html; client_body_temp_path tmp;
  server { listen 127.0.0.1:$port; root www; } }
CONF
nginx=$(command -v nginx || echo /usr/sbin/nginx)
"$nginx" -p "$work/" -c nginx.conf -e error.log &
nginx_pid=$!
for _ in $(seq 50); do (echo >"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done
for _ in 1 2 3; do
  "$prefix-view/bench/bench_web_start" measure "$work/page" "http://127.0.0.1:$port" 2>/dev/null |
    sed 's/^/page /' >>"$results"
done

python3 - "$results" <<'PY'
import json, statistics, sys

runs = {}
for line in open(sys.argv[1]):
    kind, text = line.split(" ", 1)
    runs.setdefault(kind, []).append(json.loads(text))

def median(kind, key):
    return statistics.median(r[key] for r in runs[kind])

def fastest(kind):
    return min(r["startup_ms"] for r in runs[kind])

starts = len(runs["none"])
print(f"Launcher start-up, process start to the loaded main window (empty store, offscreen);"
      f" median of {starts} alternating starts")
for kind, title in (("none", "built without the web view"),
                    ("view", "with the web view, panel not loaded yet"),
                    ("eager", "engine library linked in from the start")):
    engine = sum(r["engine_at_start"] for r in runs[kind])
    print(f"  {title:42} {median(kind, 'startup_ms'):7.1f} ms (fastest {fastest(kind):6.1f})"
          f"  peak {median(kind, 'peak_kib') / 1024:6.1f} MiB"
          f"  (engine loaded at start in {engine} of {len(runs[kind])})")
print(f"  ratio with view / without: time {median('view', 'startup_ms') / median('none', 'startup_ms'):.3f}"
      f" (fastest {fastest('view') / fastest('none'):.3f}),"
      f" peak memory {median('view', 'peak_kib') / median('none', 'peak_kib'):.3f}")
print(f"  for scale, engine linked in / without: time {median('eager', 'startup_ms') / median('none', 'startup_ms'):.2f},"
      f" peak memory {median('eager', 'peak_kib') / median('none', 'peak_kib'):.2f}")
page = runs.get("page", [])
if page:
    print(f"After the first page ({len(page)} runs, median): launcher process"
          f" {median('page', 'page_rss_kib') / 1024:.1f} MiB resident (peak {median('page', 'peak_kib') / 1024:.1f} MiB),"
          f" the engine's helper processes {median('page', 'helpers_rss_kib') / 1024:.1f} MiB more;"
          f" before it {median('view', 'peak_kib') / 1024:.1f} MiB peak")
PY
