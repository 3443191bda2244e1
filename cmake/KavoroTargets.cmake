# Helpers that keep every folder's target a one-liner: sources are picked up
# by glob so that adding a file never means editing a shared list.

set(KAVORO_WARNINGS -Wall -Wextra -Wno-unused-parameter)

function(kavoro_glob_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Compiles a target's sources in batches (see KAVORO_UNITY_BUILD): each batch parses
# the Qt and GoogleTest headers once instead of once per source.
function(kavoro_compile_in_batches)
  if(KAVORO_UNITY_BUILD)
    set_target_properties(${ARGN} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

# One GoogleTest executable per test folder; each test case becomes a ctest entry.
function(kavoro_add_test_folder name)
  kavoro_glob_sources(srcs ${ARGN})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${KAVORO_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE kavoro_client kavoro_fake_service_lib kavoro_test_support
    GTest::gtest GTest::gmock Qt6::Test)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  kavoro_compile_in_batches(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KAVORO_TEST=1" TIMEOUT 600)
endfunction()
