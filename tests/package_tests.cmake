# Tests of the Debian package and the manual pages (included from
# tests/CMakeLists.txt).

# Each manual page renders with man -l, without a warning from groff.
if(TARGET krlog_man_pages)
  set(krlog_rendered_pages)
  foreach(page IN LISTS KRLOG_MAN_PAGES)
    list(APPEND krlog_rendered_pages "${KRLOG_MAN_PAGE_DIR}/${page}.8")
  endforeach()
  add_test(NAME man_pages_render
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package_man_test.sh ${krlog_rendered_pages})
  set_tests_properties(man_pages_render PROPERTIES SKIP_RETURN_CODE 77)
endif()

# The package tests build the package once (a CTest fixture) from the normal
# build; a sanitizer build is not packaged.
set(krlog_packaged_targets krlog_analysis krlog_analysis_sub krlog_ecc_record krlog_ecc_summary krlog_seal sealcheck
    krlog_man_pages)
set(krlog_can_package TRUE)
foreach(target IN LISTS krlog_packaged_targets)
  if(NOT TARGET ${target})
    set(krlog_can_package FALSE)
  endif()
endforeach()
if(KRLOG_SANITIZE OR NOT krlog_can_package)
  message(STATUS "Package tests are left out (sanitizer build, or a program or the manual pages not built)")
  return()
endif()

set(krlog_package_dir "${PROJECT_BINARY_DIR}/package-test")
add_test(NAME package_build
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package_build.sh ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR} ${krlog_package_dir})
set_tests_properties(package_build PROPERTIES FIXTURES_SETUP krlog_package)

add_test(NAME package_lintian COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package_lintian_test.sh ${krlog_package_dir})
add_test(NAME package_maintainer_scripts
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package_maintainer_scripts_test.sh ${krlog_package_dir})
set_tests_properties(package_lintian package_maintainer_scripts PROPERTIES
  FIXTURES_REQUIRED krlog_package SKIP_RETURN_CODE 77)

# The programs run from the extracted package inside the test bench.
add_executable(package_e2e_test package_e2e_test.cc)
target_link_libraries(package_e2e_test PRIVATE krlog_testbench GTest::gtest GTest::gtest_main)
target_compile_definitions(package_e2e_test PRIVATE
  KRLOG_PACKAGE_DIR="${krlog_package_dir}"
  KRLOG_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
gtest_discover_tests(package_e2e_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
  PROPERTIES FIXTURES_REQUIRED krlog_package)
