# The launcher's start-up with the web panel never loaded, and its memory after the first
# page; bench/web-ratios.sh builds it with and without the web view and compares.
add_executable(bench_web_start ${CMAKE_CURRENT_LIST_DIR}/web_start_bench.cpp)
target_link_libraries(bench_web_start PRIVATE launcher_app)
set_target_properties(bench_web_start PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
