# Helpers that keep every folder's target a one-liner: sources are picked up
# by glob so that adding a file never means editing a shared list.

set(KAVORO_WARNINGS -Wall -Wextra -Wno-unused-parameter)
# Every warning is an error; the sanitizer build turns that off: its instrumentation makes the compiler warn
# about code it does not warn about otherwise.
option(KAVORO_WARNINGS_AS_ERRORS "Fail the build on any compiler warning" ON)
if(KAVORO_WARNINGS_AS_ERRORS)
  list(APPEND KAVORO_WARNINGS -Werror)
endif()

# Tests, benchmarks and tools compile as the client's libraries do: the same warnings, each one an error, and
# names hidden like theirs (a precompiled header of theirs is reused, and a type of ours keeps one visibility).
# A batch includes its sources, so a test there counts as defined outside the compiler's main file: one based on a
# fixture of the file's anonymous namespace is reported as if a header defined it. The build of single sources,
# where each file is the main file, still reports a header that really does.
function(kavoro_compile_like_the_client)
  set(options ${KAVORO_WARNINGS})
  if(KAVORO_UNITY_BUILD)
    list(APPEND options -Wno-subobject-linkage)
  endif()
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE ${options})
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endforeach()
endfunction()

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
# A batch holds up to eight sources of one layer or feature folder, so a file added in one feature never
# moves the sources of another into a new batch (where names of two anonymous namespaces could meet).
function(kavoro_compile_in_batches)
  if(NOT KAVORO_UNITY_BUILD)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    get_target_property(sources ${target} SOURCES)
    set(previous_dir "")
    set(index 0)
    foreach(src IN LISTS sources)
      if(NOT src MATCHES "\\.cpp$")
        continue()
      endif()
      # The folder that names a layer or a feature: src/core, src/ui/foundation, src/features/catalogue.
      get_filename_component(dir ${src} DIRECTORY)
      file(RELATIVE_PATH dir ${CMAKE_SOURCE_DIR} ${dir})
      string(REGEX MATCH "^[^/]+(/[^/]+(/[^/]+)?)?" dir "${dir}")
      if(NOT dir STREQUAL previous_dir)
        set(previous_dir ${dir})
        set(index 0)
      endif()
      math(EXPR batch "${index} / 8")
      string(MAKE_C_IDENTIFIER "${dir}" group)
      set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${group}_${batch}")
      math(EXPR index "${index} + 1")
    endforeach()
  endforeach()
endfunction()

# The headers from outside the repository that most sources include, precompiled (KAVORO_PRECOMPILED_HEADERS).
# None of ours goes in: a change to a header of ours never rebuilds a precompiled header, and the compiler
# cache sees the same precompiled header in every checkout.
set(KAVORO_PCH_CORE
  <algorithm> <functional> <memory> <optional> <stdexcept> <vector>
  <nlohmann/json.hpp>
  <QByteArray> <QFuture> <QHash> <QList> <QObject> <QPointer> <QPromise> <QString> <QStringList> <QTimer> <QUrl>
  <QVariant>)
set(KAVORO_PCH_WIDGETS ${KAVORO_PCH_CORE}
  <cmath>
  <QApplication> <QColor> <QHBoxLayout> <QLabel> <QLineEdit> <QMouseEvent> <QPainter> <QPainterPath> <QPixmap>
  <QPushButton> <QScrollArea> <QScrollBar> <QVariantAnimation> <QVBoxLayout> <QWidget>)
set(KAVORO_PCH_TESTS ${KAVORO_PCH_WIDGETS}
  <gtest/gtest.h>
  <QDir> <QFile> <QImage> <QSignalSpy> <QTemporaryDir> <QTest>)

# Precompiles `headers` (a list above) for `owner`.
function(kavoro_precompile_headers owner headers)
  if(KAVORO_UNITY_BUILD AND KAVORO_PRECOMPILED_HEADERS)
    target_precompile_headers(${owner} PRIVATE ${${headers}})
  endif()
endfunction()

# The targets reuse the owner's precompiled header instead of building their own, which is why they must
# be compiled with the owner's options (a header the compiler finds unusable is a warning, -Winvalid-pch).
function(kavoro_reuse_precompiled_headers owner)
  if(KAVORO_UNITY_BUILD AND KAVORO_PRECOMPILED_HEADERS)
    foreach(target IN LISTS ARGN)
      target_precompile_headers(${target} REUSE_FROM ${owner})
    endforeach()
  endif()
endfunction()

# The test code itself is optimised less than the client it tests (which stays at the build type's level):
# GoogleTest's macros make long functions that -O2 spends a third of a test batch's compile on, and a test's own
# code is never where its time goes.
function(kavoro_optimise_like_a_test)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O1>)
  endforeach()
endfunction()

# One GoogleTest executable per test folder; each test case becomes a ctest entry.
function(kavoro_add_test_folder name)
  kavoro_glob_sources(srcs ${ARGN})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  kavoro_compile_like_the_client(${name})
  # The same level as the support library, whose precompiled header it reuses.
  kavoro_optimise_like_a_test(${name})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(${name} PRIVATE KAVORO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE kavoro_app kavoro_fake_service_lib kavoro_test_support
    GTest::gtest GTest::gmock Qt6::Test)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  kavoro_compile_in_batches(${name})
  kavoro_reuse_precompiled_headers(kavoro_test_support ${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KAVORO_TEST=1" TIMEOUT 600)
endfunction()
