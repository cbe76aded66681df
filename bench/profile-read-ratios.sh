#!/usr/bin/env bash
# Builds the profile read benchmarks in an optimised build folder of their own, runs them
# and prints the ratios that matter, each against its floor measured in the same run:
# - whole processes, measured from outside: the one-pass read of an item file of 100k
#   items (load + every key) against inih's bare parse (a handler that only counts) and
#   against reading the file whole and cutting it into lines; wall time, peak memory above
#   the empty process, page faults. The store's load (1k to 100k items) against reading
#   the same files whole and cutting them into lines.
# - in this process (Google Benchmark): the same reads, files of one section and of many
#   sections, and how key-by-key lookups grow against the one-pass read.
# Usage: bench/profile-read-ratios.sh [build folder]   (default: build-bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}

. "$root/bench/common.sh"
build_bench bench_profile_read bench_profile_process

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program="$build/bench/bench_profile_process"
"$program" make "$work/items.data" 100000 >/dev/null
for categories in 10 100 1000; do
  "$program" make-store "$work/store$categories" "$categories" >/dev/null
done

python3 - "$program" "$work" <<'PY'
import os, statistics, subprocess, sys, time

program, work = sys.argv[1], sys.argv[2]
items_file = os.path.join(work, "items.data")
rounds = 9

def run(job, target):
    """One process: CPU seconds (user and system; on a shared machine steadier than the wall
    clock), peak resident KiB, minor page faults, wall seconds."""
    start = time.perf_counter()
    process = subprocess.Popen([program, job, target], stdout=subprocess.PIPE, text=True)
    output = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{job} {target} failed")
    peak = int(output.rsplit("peak_kib=", 1)[1])
    return usage.ru_utime + usage.ru_stime, peak, usage.ru_minflt, wall

def measure(jobs):
    """Every job once per round, in turn, so that the machine's mood hits all alike."""
    results = {job: [] for job in jobs}
    for _ in range(rounds):
        for job, target in jobs.items():
            results[job].append(run(*target))
    return {job: tuple(statistics.median(r[k] for r in runs) for k in range(4))
            for job, runs in results.items()}

file_mb = os.path.getsize(items_file) / 2**20
found = subprocess.run([program, "ours", items_file], capture_output=True,
                       text=True).stdout.split("\n")[0]
print(f"Whole processes, item file of 100k items ({file_mb:.1f} MiB, {found}); "
      f"median of {rounds}, run in turn; CPU time (user + system)")
m = measure({job: (job, items_file) for job in ("empty", "ours", "inih", "floor")})
empty = m["empty"]
for job in ("ours", "inih", "floor"):
    cpu, rss, faults, wall = m[job]
    print(f"  {job:<5} {cpu * 1e3:7.1f} ms (start-up aside {(cpu - empty[0]) * 1e3:7.1f} ms; "
          f"wall {wall * 1e3:7.1f} ms), "
          f"peak {rss / 1024:6.1f} MiB = {(rss - empty[1]) / 1024:6.1f} MiB above the empty "
          f"process ({(rss - empty[1]) / 1024 / file_mb:.2f}x the file), {faults:6.0f} page faults")
print(f"  empty {empty[0] * 1e3:7.1f} ms (wall {empty[3] * 1e3:.1f} ms), "
      f"peak {empty[1] / 1024:6.1f} MiB, {empty[2]:.0f} page faults")
ours, inih, floor = m["ours"][0], m["inih"][0], m["floor"][0]
print(f"  ours / inih's bare parse: {ours / inih:.2f} (start-up aside "
      f"{(ours - empty[0]) / (inih - empty[0]):.2f}); ours / read and split: {ours / floor:.2f}")

print("Whole processes, the store's load (categories of 100 items) / read and split the same "
      f"files (floor); median of {rounds}, CPU time, start-up included (the in-process figures "
      "of bench/store-ratios.sh are the store's own)")
for categories in (10, 100, 1000):
    folder = os.path.join(work, f"store{categories}")
    m = measure({"store": ("store", folder), "floor": ("floor-store", folder)})
    store, floor = m["store"], m["floor"]
    items = categories * 100
    print(f"  {items:>6} items: load {store[0] * 1e3:7.1f} ms, peak {store[1] / 1024:6.1f} MiB; "
          f"floor {floor[0] * 1e3:7.1f} ms; ratio {store[0] / floor[0]:.2f}")
PY

json=$(mktemp)
trap 'rm -rf "$work" "$json"' EXIT
run_gbench "$build/bench/bench_profile_read" >"$json"

python3 - "$json" <<'PY'
import json, sys

runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        runs[b["run_name"]] = b

def ms(run, kind="cpu_time"):
    return run[kind] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run["time_unit"]]

def args(prefix):
    """The arguments of every run named prefix/..., in numeric order."""
    found = [name.split("/")[1:] for name in runs if name.startswith(prefix + "/")]
    return sorted(found, key=lambda a: [int(x) for x in a])

print("In this process: one-pass read (load + every key) / inih's bare parse / read and split; "
      "median of 5, CPU time")
for (items,) in args("BM_ItemFileOnePass"):
    ours, inih, floor = (ms(runs[f"{name}/{items}"]) for name in
                         ("BM_ItemFileOnePass", "BM_ItemFileInih", "BM_ItemFileFloor"))
    print(f"  item file of {int(items):>6} items: ours {ours:8.2f} ms, inih {inih:8.2f} ms, "
          f"floor {floor:7.2f} ms; ours / inih {ours / inih:.2f}, ours / floor {ours / floor:.2f}")
layouts = {"0": "one section", "1": "many sections"}
for size, layout in args("BM_OnePass"):
    name = f"{size}/{layout}"
    ours, inih, floor = (ms(runs[f"{b}/{name}"]) for b in ("BM_OnePass", "BM_Inih", "BM_Floor"))
    print(f"  {int(size) >> 20:>2} MB, {layouts[layout]:<13} {int(runs['BM_OnePass/' + name]['keys']):>7}"
          f" keys: ours {ours:8.2f} ms, inih {inih:8.2f} ms, floor {floor:7.2f} ms; "
          f"ours / inih {ours / inih:.2f}, ours / floor {ours / floor:.2f}")

print("Key-by-key lookups (one file read per key) / one-pass read, one section")
previous = None
for (size,) in args("BM_KeyByKeyGrowth"):
    keyed = runs[f"BM_KeyByKeyGrowth/{size}"]
    ours = runs[f"BM_OnePassGrowth/{size}"]
    keyed_ms, ours_ms = ms(keyed), ms(ours)
    growth = f", x{keyed_ms / previous[0]:.1f} vs x{ours_ms / previous[1]:.1f} for twice the keys" if previous else ""
    print(f"  {int(keyed['keys']):>5} keys: key-by-key {keyed_ms:8.2f} ms, one pass {ours_ms:6.3f} ms, "
          f"ratio {keyed_ms / ours_ms:6.0f}{growth}")
    previous = (keyed_ms, ours_ms)
PY
