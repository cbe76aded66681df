# Start latency of a launch item: platform::ShellOpen against a bare posix_spawn of the same
# tiny program; bench/launch-ratios.sh builds, runs and sums it up.
add_executable(bench_launch_child ${CMAKE_CURRENT_LIST_DIR}/launch_child.cpp)
# Static, so that its own start (no dynamic loading) leaves the launch costs in view.
target_link_options(bench_launch_child PRIVATE -static)
add_executable(bench_launch ${CMAKE_CURRENT_LIST_DIR}/launch_bench.cpp)
target_link_libraries(bench_launch PRIVATE platform_gui)
target_compile_definitions(bench_launch PRIVATE
    LAUNCH_CHILD="$<TARGET_FILE:bench_launch_child>")
add_dependencies(bench_launch bench_launch_child)
set_target_properties(bench_launch bench_launch_child PROPERTIES AUTOMOC OFF
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
