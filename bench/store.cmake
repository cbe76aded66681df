# Load and save of the category and item store against reading and writing the same bytes;
# bench/store-ratios.sh builds, runs and sums it up.
add_executable(bench_store ${CMAKE_CURRENT_LIST_DIR}/store_bench.cpp)
target_link_libraries(bench_store PRIVATE launcher_core benchmark::benchmark)
set_target_properties(bench_store PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
