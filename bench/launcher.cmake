# The whole launcher's load (main window, category list, item views with icons) on stores
# of 1k, 10k and 100k items, and its peak memory; bench/launcher-ratios.sh builds, runs and
# sums it up.
add_executable(bench_launcher_load ${CMAKE_CURRENT_LIST_DIR}/launcher_load_bench.cpp)
target_link_libraries(bench_launcher_load PRIVATE launcher_app)
set_target_properties(bench_launcher_load PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
