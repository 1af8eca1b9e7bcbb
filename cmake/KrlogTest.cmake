# krlog_add_test(NAME SOURCES... [LIBS libs...])
# One GoogleTest executable registered with CTest, one CTest entry per test case.
function(krlog_add_test name)
  if(NOT KRLOG_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
  # A case that calls GTEST_SKIP exits 0; the pattern makes CTest count it as
  # skipped, not passed (scripts/test.sh reports the skips).
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()
