# Hotkey press to window shown, under a virtual X server: the launcher against a bare Qt
# window toggled by the same grab; bench/hotkey-ratios.sh builds, runs and sums it up.
add_executable(bench_hotkey_window ${CMAKE_CURRENT_LIST_DIR}/hotkey_window.cpp)
target_link_libraries(bench_hotkey_window PRIVATE platform_gui)
add_executable(bench_hotkey_watch ${CMAKE_CURRENT_LIST_DIR}/hotkey_watch.cpp)
pkg_check_modules(XTEST REQUIRED IMPORTED_TARGET xcb-xtest)
target_link_libraries(bench_hotkey_watch PRIVATE PkgConfig::XCB PkgConfig::XTEST)
set_target_properties(bench_hotkey_watch PROPERTIES AUTOMOC OFF)
set_target_properties(bench_hotkey_window bench_hotkey_watch PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_custom_target(bench_hotkey DEPENDS bench_hotkey_window bench_hotkey_watch launcher)
