# Shared helpers for the project's targets: warnings, include roots, precompiled headers, unity
# batches and test registration.

option(WIDGET_UNITY_BUILD "Compile each target's sources in batches of up to eight" ON)

# The heavy standard and Qt headers that most units parse. Every library and test precompiles
# them once; tests add GoogleTest and the Qt value printers.
set(WIDGET_PCH_HEADERS
  <algorithm> <array> <expected> <functional> <memory> <optional> <string_view> <tuple> <utility>
  <vector>
  <QByteArray> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue> <QList> <QMap>
  <QSet> <QString> <QStringList>)
set(WIDGET_TEST_PCH_HEADERS ${WIDGET_PCH_HEADERS}
  <gtest/gtest.h> <gmock/gmock.h> "${PROJECT_SOURCE_DIR}/tests/support/qt_printers.h")

# The precompiled headers are made once, by two small owner targets, and every library or test
# reuses its kind's: one 170 MB header per target cost a compile step and disk space each. An
# owner carries the flags its users share (definitions the headers read, the tests' optimisation
# level); -Winvalid-pch, which CMake sets, reports a user whose flags stop matching.
function(widget_pch_owner owner)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  if(TARGET ${owner})
    return()
  endif()
  add_library(${owner} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_owner.cpp)
  target_compile_definitions(${owner} PRIVATE QT_NO_KEYWORDS)
  # -Wpedantic changes the predefined macros, so the warnings are part of the flags that match.
  widget_set_warnings(${owner})
  if(ARG_TEST)
    target_link_libraries(${owner} PRIVATE Qt6::Core GTest::gtest GTest::gmock)
    target_precompile_headers(${owner} PRIVATE ${WIDGET_TEST_PCH_HEADERS})
    widget_test_flags(${owner})
  else()
    target_link_libraries(${owner} PRIVATE Qt6::Core)
    target_precompile_headers(${owner} PRIVATE ${WIDGET_PCH_HEADERS})
  endif()
endfunction()

# Test code is mostly assertion macros: light optimisation and line tables compile it in half the
# time and still give readable backtraces. The libraries under test keep their own flags.
function(widget_test_flags target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1 -g1>)
endfunction()

# Precompiled headers and unity batches for a target. A batch holds at most eight sources, so a
# change to one file recompiles at most eight; every source also builds alone
# (-DWIDGET_UNITY_BUILD=OFF, the "separate" preset).
function(widget_speed_up target)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  if(ARG_TEST)
    widget_pch_owner(widget_test_pch TEST)
    target_precompile_headers(${target} REUSE_FROM widget_test_pch)
    widget_test_flags(${target})
  else()
    widget_pch_owner(widget_pch)
    target_precompile_headers(${target} REUSE_FROM widget_pch)
  endif()
  if(WIDGET_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  # Compiled resources (rcc's qrc_*.cpp) are megabytes of array data: each compiles alone and
  # without the shared header, so no batch of code waits on one or recompiles it.
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    get_filename_component(name "${source}" NAME)
    if(name MATCHES "^qrc_.*\\.cpp$")
      set_source_files_properties("${source}" PROPERTIES
        SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

function(widget_set_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic $<IF:$<CXX_COMPILER_ID:GNU>,-Wshadow=local,-Wshadow-uncaptured-local>
    -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough)
endfunction()

# widget_add_library(<target> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# The include root is the repository root, so headers are included as
# "platform/foundation/json_writer.h".
function(widget_add_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS)
  widget_set_warnings(${target})
  widget_speed_up(${target})
endfunction()

# widget_add_test(<target> SOURCES ... DEPS ... [TEST_PREFIX <prefix>] [MAIN <object library>] [XVFB]
#                 [SERIAL] [TIMEOUT <seconds>])
# One GoogleTest executable per library, discovered by CTest, run headless. TEST_PREFIX goes in
# front of every test name, so that `ctest -R <prefix>` selects the library's tests. MAIN names
# an object library with the executable's own main (test_support_web_main for tests that draw in
# the web engine); its objects are linked directly, so the shared main is left out. XVFB marks
# tests of real windows, whose main starts a private X server and uses the xcb platform. SERIAL
# tests run alone (they keep every core busy themselves).
function(widget_add_test target)
  cmake_parse_arguments(ARG "XVFB;SERIAL" "TEST_PREFIX;MAIN;TIMEOUT" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  if(ARG_MAIN)
    target_link_libraries(${target} PRIVATE ${ARG_MAIN})
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock)
  widget_set_warnings(${target})
  widget_speed_up(${target} TEST)
  # The mains set the environment the tests need (platform, sandbox, time zone, fonts); XVFB
  # executables start their own X server (tests/support/private_display.h).
  set(platform offscreen)
  if(ARG_XVFB)
    set(platform xcb)
  endif()
  set(timeout 300)
  if(ARG_TIMEOUT)
    set(timeout ${ARG_TIMEOUT})
  endif()
  set(serial FALSE)
  if(ARG_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${target}
    TEST_PREFIX "${ARG_TEST_PREFIX}"
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${platform}" TIMEOUT ${timeout} RUN_SERIAL ${serial})
endfunction()
