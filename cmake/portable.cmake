# The parts that need no Qt, curl or sodium, with their tests: base/, the launcher's model
# (settings file rules, store, store files, the crash-safe save), the updater's decisions,
# and the platform pieces they stand on (files, the clock's tick count, processes, the
# single-instance lock and the Run value). This is what a Windows cross build compiles
# and tests under Wine; on Linux it builds the same set natively.

add_subdirectory(base)

set(portable_platform_sources
    platform/file_pieces.cpp
    platform/os_result.cpp
    platform/profile_file.cpp
    platform/tick_count.cpp)
if(WIN32)
  file(GLOB os_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/windows/*.cpp)
else()
  set(os_sources platform/linux/files.cpp platform/linux/process_linux.cpp
      platform/linux/tick_count.cpp)
endif()
add_library(platform STATIC ${portable_platform_sources} ${os_sources})
target_link_libraries(platform PUBLIC base)
if(WIN32)
  target_link_libraries(platform PRIVATE advapi32)
endif()

add_library(launcher_model STATIC
    launcher/core/backup.cpp
    launcher/core/data_folder.cpp
    launcher/core/data_folder_save.cpp
    launcher/core/delete_history.cpp
    launcher/core/settings.cpp
    launcher/core/store.cpp
    launcher/core/store_files.cpp
    launcher/core/usage_counts.cpp)
target_link_libraries(launcher_model PUBLIC platform)

add_library(updater_decisions STATIC
    updater/progress_text.cpp
    updater/update_plan.cpp
    updater/updater_tokens.cpp)
target_link_libraries(updater_decisions PUBLIC platform)

if(NOT LAUNCHER_TESTS)
  return()
endif()
enable_testing()

# GoogleTest for the target: Debian's googletest sources, built by this build when cross
# compiling (no packaged library fits the target), the installed library otherwise.
if(CMAKE_CROSSCOMPILING)
  set(LAUNCHER_GTEST_SOURCE_DIR /usr/src/googletest/googletest CACHE PATH
      "GoogleTest sources (Debian package googletest)")
  add_library(gtest STATIC ${LAUNCHER_GTEST_SOURCE_DIR}/src/gtest-all.cc)
  target_include_directories(gtest SYSTEM PUBLIC ${LAUNCHER_GTEST_SOURCE_DIR}/include
                             PRIVATE ${LAUNCHER_GTEST_SOURCE_DIR})
  target_compile_options(gtest PRIVATE -w)
  add_library(gtest_main STATIC ${LAUNCHER_GTEST_SOURCE_DIR}/src/gtest_main.cc)
  target_link_libraries(gtest_main PUBLIC gtest)
  target_compile_options(gtest_main PRIVATE -w)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
else()
  find_package(GTest REQUIRED)
endif()

set(tests_dir ${PROJECT_SOURCE_DIR}/tests)

# One test program per part; each runs as one test (under Wine a process costs much more
# than a test case).
function(portable_test_program name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBRARIES" ${ARGN})
  list(TRANSFORM arg_SOURCES PREPEND ${tests_dir}/)
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${tests_dir})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()

file(GLOB base_tests CONFIGURE_DEPENDS RELATIVE ${tests_dir} ${tests_dir}/base/*.cpp)
portable_test_program(test_base SOURCES ${base_tests} LIBRARIES base)
portable_test_program(test_model LIBRARIES launcher_model SOURCES
    launcher/data_folder_find_test.cpp
    launcher/data_folder_save_test.cpp
    launcher/delete_history_test.cpp
    launcher/settings_test.cpp
    launcher/store_files_test.cpp
    launcher/store_model_test.cpp)
if(WIN32)
  # The single-instance lock and the ending of processes need a second process; their Linux
  # forms (with Qt) are tested in the full build.
  add_executable(instance_lock_probe ${tests_dir}/support/instance_lock_probe.cpp)
  target_link_libraries(instance_lock_probe PRIVATE platform)
  set_target_properties(instance_lock_probe PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  file(GLOB windows_tests CONFIGURE_DEPENDS RELATIVE ${tests_dir} ${tests_dir}/windows/*.cpp)
  set(process_tests platform/instance_lock_test.cpp platform/process_end_test.cpp ${windows_tests})
endif()
portable_test_program(test_platform LIBRARIES platform SOURCES
    platform/files_test.cpp ${process_tests})
if(WIN32)
  add_dependencies(test_platform instance_lock_probe)
  # Found in the folder the test runs in.
  target_compile_definitions(test_platform PRIVATE
      INSTANCE_LOCK_PROBE="./$<TARGET_FILE_NAME:instance_lock_probe>")
  target_link_libraries(test_platform PRIVATE advapi32)
endif()
portable_test_program(test_updater LIBRARIES updater_decisions SOURCES
    updater/command_line_test.cpp
    updater/progress_text_test.cpp
    updater/update_plan_test.cpp)
