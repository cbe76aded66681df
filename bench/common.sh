# Sourced by the bench/*-ratios.sh scripts: an optimised build folder of the benchmarks
# and a Google Benchmark run that keeps the medians.

# build_bench TARGET...: configures $build (Release, benchmarks on, tests off) and builds the
# targets.
build_bench() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLAUNCHER_BENCH=ON \
    -DLAUNCHER_TESTS=OFF >/dev/null
  ninja -C "$build" -j"${JOBS:-2}" "$@" >/dev/null
}

# run_gbench PROGRAM: five interleaved repetitions, aggregates only, as JSON on stdout.
run_gbench() {
  "$1" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=json
}
