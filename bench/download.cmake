# The updater's downloader against the curl program on a large file from nginx on loopback.
# Build with -DCMAKE_BUILD_TYPE=Release -DLAUNCHER_BENCH=ON, then run
#   QT_QPA_PLATFORM=offscreen <build>/bench/bench_download [megabytes=200] [rounds=5]
add_executable(bench_download ${CMAKE_CURRENT_LIST_DIR}/download_bench.cpp
               ${PROJECT_SOURCE_DIR}/tests/updater/test_servers.cpp
               ${PROJECT_SOURCE_DIR}/tests/support/loopback_nginx.cpp)
target_link_libraries(bench_download PRIVATE updater_lib)
target_include_directories(bench_download PRIVATE ${PROJECT_SOURCE_DIR}/tests/updater
                           ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(bench_download PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
