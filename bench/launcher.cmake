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

# The item editor's icon list filled from a program file of 300 icon groups, beside Qt's own
# ICO reader on the same images; bench/icon-list-ratios.sh runs it. The program file is
# made by the tests' builder of icon files.
add_executable(bench_icon_list ${CMAKE_CURRENT_LIST_DIR}/icon_list_bench.cpp
               ${PROJECT_SOURCE_DIR}/tests/platform/icon_test_files.cpp)
target_include_directories(bench_icon_list PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench_icon_list PRIVATE launcher_bench_support)

set_target_properties(bench_launcher_load bench_drop bench_icon_list PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
