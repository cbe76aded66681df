# The launcher's start to its first painted window against a bare Qt Widgets window: the
# probe is preloaded into both programs and ends each after its first frame;
# bench/figures.sh runs them.
add_library(first_frame_probe MODULE ${CMAKE_CURRENT_LIST_DIR}/first_frame_probe.cpp)
target_link_libraries(first_frame_probe PRIVATE Qt6::Widgets)
add_executable(bench_bare_window ${CMAKE_CURRENT_LIST_DIR}/bare_window.cpp)
target_link_libraries(bench_bare_window PRIVATE Qt6::Widgets)
target_include_directories(first_frame_probe PRIVATE ${PROJECT_SOURCE_DIR})
target_include_directories(bench_bare_window PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(first_frame_probe bench_bare_window PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
