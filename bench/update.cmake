# The whole update program against curl -o plus sha256sum (and 7-Zip) on one package served
# by nginx on loopback. Build with -DCMAKE_BUILD_TYPE=Release -DLAUNCHER_BENCH=ON, then run
#   <build>/bench/bench_update [megabytes=200] [rounds=5]
add_executable(bench_update ${CMAKE_CURRENT_LIST_DIR}/update_bench.cpp
               ${PROJECT_SOURCE_DIR}/tests/updater/test_servers.cpp
               ${PROJECT_SOURCE_DIR}/tests/support/loopback_nginx.cpp)
target_link_libraries(bench_update PRIVATE Qt6::Core)
target_include_directories(bench_update PRIVATE ${PROJECT_SOURCE_DIR}/tests/updater
                           ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(bench_update PRIVATE LAUNCHER_APP_DIR="${CMAKE_BINARY_DIR}/app"
                           LAUNCHER_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
set_target_properties(bench_update PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(bench_update update)  # the program measured, with its 7za link
