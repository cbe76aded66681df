"""Runs every performance figure of the launcher against its baseline, as whole processes,
the two sides of each figure started in pairs whose order alternates, and prints medians,
spread and ratios. Called by bench/figures.sh, which builds the programs first."""

import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build, rounds = sys.argv[1], int(sys.argv[2])
update_mb, update_rounds = int(sys.argv[3]), int(sys.argv[4])
bench = os.path.join(build, "bench")
work = tempfile.mkdtemp(prefix="launcher-figures-")
runs = 0


def run(argv, env=None):
    """Runs argv to its end: its standard output and its wall time in ms."""
    start = time.perf_counter()
    done = subprocess.run(argv, env=env, capture_output=True, text=True)
    ms = (time.perf_counter() - start) * 1000
    if done.returncode != 0:
        sys.exit(f"{' '.join(argv)} failed ({done.returncode}):\n{done.stderr}")
    return done.stdout, ms


def paired(a, b, count):
    """count rounds of a() and b(), a first in even rounds and b first in odd ones."""
    first, second = [], []
    for n in range(count):
        if n % 2 == 0:
            first.append(a())
            second.append(b())
        else:
            second.append(b())
            first.append(a())
    return first, second


def spread(values):
    """The median with the quartiles, as text."""
    values = sorted(values)
    if len(values) < 4:
        return f"{statistics.median(values):8.1f} (of {len(values)})"
    q1, q2, q3 = statistics.quantiles(values, n=4)
    return f"{q2:8.1f} [{q1:.1f}-{q3:.1f}]"


def ratio_line(name, ours, base, unit, goal):
    ratios = [a / b for a, b in zip(ours, base)]
    q = statistics.quantiles(ratios, n=4) if len(ratios) >= 4 else [min(ratios), 0, max(ratios)]
    value = statistics.median(ours) / statistics.median(base)
    print(f"  {name}: {spread(ours)} {unit} vs {spread(base)} {unit}; "
          f"ratio x{value:.2f} (per pair {q[0]:.2f}-{q[2]:.2f}); " +
          (f"goal {goal}" if goal else "no goal, for reference"))
    return value


def fresh_env(platform):
    """A home and runtime folder of its own for one start, on that Qt platform."""
    global runs
    runs += 1
    home = os.path.join(work, "homes", str(runs))
    runtime = os.path.join(home, "runtime")
    os.makedirs(runtime, mode=0o700)
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM=platform,
               LD_PRELOAD=os.path.join(bench, "libfirst_frame_probe.so"))
    env.pop("XDG_CONFIG_HOME", None)
    env.pop("XDG_DATA_HOME", None)
    return env


def launcher_folder():
    """A program folder with the launcher, data beside it, an empty store."""
    folder = os.path.join(work, "program")
    os.makedirs(folder)
    shutil.copy2(os.path.join(build, "app", "launcher"), folder)
    open(os.path.join(folder, "portable"), "w").close()
    return folder


def start_figures(platform, program):
    def start(argv):
        def once():
            env = fresh_env(platform)
            out, ms = run(argv, env)
            shutil.rmtree(env["HOME"])
            return ms, int(out.split()[-1])
        return once

    bare, ours = paired(start([os.path.join(bench, "bench_bare_window")]),
                        start([os.path.join(program, "launcher")]), rounds)
    print(f"Start to the first painted window, {platform}, empty store, {rounds} pairs")
    ratio_line("time", [t for t, _ in ours], [t for t, _ in bare], "ms", "<= x1.1")
    rss = ratio_line("peak RSS", [k / 1024 for _, k in ours], [k / 1024 for _, k in bare],
                     "MiB", "<= x1.25")
    # The same window with one line of Chinese text: what drawing any such text costs.
    label, ours = paired(start([os.path.join(bench, "bench_bare_window"), "--label"]),
                         start([os.path.join(program, "launcher")]), rounds)
    print(f"  the same against the bare window with one line of Chinese text, {rounds} pairs")
    ratio_line("time", [t for t, _ in ours], [t for t, _ in label], "ms", None)
    ratio_line("peak RSS", [k / 1024 for _, k in ours], [k / 1024 for _, k in label], "MiB",
               None)
    return statistics.median(k for _, k in bare), rss


def launcher_load(mode, folder):
    out, _ = run([os.path.join(bench, "bench_launcher_load"), mode, folder],
                 dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    return json.loads(out.splitlines()[-1])


def store_figures():
    stores = {}
    for categories in (0, 100):  # 100 categories of 1000 items: 100 item files
        stores[categories] = os.path.join(work, f"store{categories}")
        run([os.path.join(bench, "bench_launcher_load"), "make", stores[categories],
             str(categories), "1000"], dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    count = max(3, rounds // 3)
    empty, full = paired(lambda: launcher_load("load", stores[0]),
                         lambda: launcher_load("load", stores[100]), count)
    print(f"Peak RSS after the load, 100k items (100 x 1000) vs no store, {count} pairs")
    ratio_line("peak RSS", [r["peak_kib"] / 1024 for r in full],
               [r["peak_kib"] / 1024 for r in empty], "MiB", "<= x2")
    per_item = (statistics.median(r["peak_kib"] for r in full) -
                statistics.median(r["peak_kib"] for r in empty)) * 1024 / 100000
    print(f"  {per_item:.0f} bytes per item")
    work_ms = [r["phase1_ms"] + r["phase2_ms"] for r in full]
    print(f"Load work at 100k items beyond the two designed pauses, {count} processes")
    print(f"  {spread(work_ms)} ms = {statistics.median(work_ms) * 1000 / 100000:.1f} us per item; "
          f"goal <= 500 ms")

    launcher_load("save", stores[100])  # the first save adds the settings file
    saves, floors = paired(lambda: launcher_load("save", stores[100]),
                           lambda: launcher_load("write-floor", stores[100]), count)
    print(f"Save of 100k items on exit vs the same bytes written to as many files, each "
          f"flushed, and the folder, {count} pairs")
    ratio_line("time", [s["save_ms"] for s in saves], [f["floor_ms"] for f in floors], "ms",
               "<= x2")
    print(f"  peak memory above the loaded launcher: "
          f"{spread([s['added_kib'] / 1024 for s in saves])} MiB; goal <= 2 MiB")

    keys, scans = [], []
    for _ in range(3):
        found = launcher_load("search", stores[100])
        later = [k for k in found["keys"] if not k["first"]]
        keys += [k["key_ms"] for k in later]
        scans += [k["scan_ms"] for k in later]
    print("Find by typing at 100k items, per key after the first, with the result list's "
          "refill, vs a plain scan of the names in the same process (3 processes)")
    ratio_line("per key", keys, scans, "ms", "<= 1 ms")
    print(f"  worst key {max(keys):.2f} ms")


def update_figure(bare_kib):
    out, _ = run([os.path.join(bench, "bench_update"), str(update_mb), str(update_rounds)],
                 dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    alone = float(re.search(r"update \(whole program\):.*peak ([\d.]+) MiB alone", out).group(1))
    curl = re.search(r"curl -o \+ sha256sum: .*peak ([\d.]+) MiB", out).group(1)
    limit = bare_kib / 1024 + 6
    print(f"Updater peak RSS, {update_mb} MB package, {update_rounds} rounds")
    print(f"  {alone:.1f} MiB vs a bare Qt window + 6 MiB = {limit:.1f} MiB "
          f"(x{alone / limit:.2f}; curl with sha256sum {curl} MiB); goal <= x1.00")


def main():
    model = subprocess.getoutput("grep -m1 'model name' /proc/cpuinfo").split(":")[-1].strip()
    print(f"Machine: {model}, {os.cpu_count()} cores, load average {os.getloadavg()[0]:.2f} "
          f"at the start")
    try:
        program = launcher_folder()
        bare_kib, _ = start_figures("offscreen", program)
        if os.environ.get("DISPLAY"):
            start_figures("xcb", program)
        store_figures()
        if update_rounds > 0:
            update_figure(bare_kib)
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
