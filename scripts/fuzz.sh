#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ (or $FUZZ_BUILD_DIR) and runs each on
# its seed corpus (fuzz/corpus/<target>) with its dictionary (fuzz/dict/<target>.dict, when
# there is one): FUZZ_SECONDS each (20 by default), at most FUZZ_RUNS executions when set,
# only the targets named in $FUZZ_TARGETS when set. What a run finds fails the script and
# is kept in build-fuzz/findings/<target>/; the grown corpus stays in build-fuzz/corpus/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-20}
read -ra targets <<<"${FUZZ_TARGETS:-}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DLAUNCHER_FUZZ=ON -DLAUNCHER_WERROR=ON "$@" >/dev/null
ninja -C "$build" -j"${JOBS:-2}" >"$build/build.log" || { cat "$build/build.log"; exit 1; }
if [ ${#targets[@]} -eq 0 ]; then
    for seeds in "$root"/fuzz/corpus/*/; do
        targets+=("$(basename "$seeds")")
    done
fi

status=0
for target in "${targets[@]}"; do
    corpus=$build/corpus/$target
    findings=$build/findings/$target
    mkdir -p "$corpus" "$findings"
    options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/"
             -timeout=10 -rss_limit_mb=2048)
    [ -n "${FUZZ_RUNS:-}" ] && options+=(-runs="$FUZZ_RUNS")
    [ -f "$root/fuzz/dict/$target.dict" ] && options+=(-dict="$root/fuzz/dict/$target.dict")
    log=$build/findings/$target.log
    if "$build/fuzz/fuzz_$target" "${options[@]}" "$corpus" "$root/fuzz/corpus/$target" \
        >"$log" 2>&1; then
        echo "$target: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs," \
             "$(grep -Eo 'cov: [0-9]+' "$log" | tail -1)"
    else
        echo "$target: FINDING, see $log and $findings/" >&2
        status=1
    fi
done
exit $status
