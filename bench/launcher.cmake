# Benchmarks of the whole launcher on Qt's offscreen platform, with what they share.
add_library(launcher_bench_support STATIC ${CMAKE_CURRENT_LIST_DIR}/launcher_bench_support.cpp)
target_link_libraries(launcher_bench_support PUBLIC launcher_app)

# The load (main window, category list, item views with icons) on stores of 1k, 10k and
# 100k items, and its peak memory; bench/launcher-ratios.sh builds, runs and sums it up.
add_executable(bench_launcher_load ${CMAKE_CURRENT_LIST_DIR}/launcher_load_bench.cpp)
target_link_libraries(bench_launcher_load PRIVATE launcher_bench_support)

# Drops of 1k and 10k files on a loaded main window; bench/drop-ratios.sh runs it.
add_executable(bench_drop ${CMAKE_CURRENT_LIST_DIR}/drop_bench.cpp)
target_link_libraries(bench_drop PRIVATE launcher_bench_support)

set_target_properties(bench_launcher_load bench_drop PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
