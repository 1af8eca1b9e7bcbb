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

# The package tests build both packages once (a CTest fixture) with
# scripts/package.sh, a release build of its own from the project's files; a
# sanitizer build runs none of them.
if(KRLOG_SANITIZE)
  message(STATUS "Package tests are left out of a sanitizer build")
  return()
endif()

set(krlog_package_dir "${PROJECT_BINARY_DIR}/package-test")
add_test(NAME package_build COMMAND ${PROJECT_SOURCE_DIR}/scripts/package.sh ${krlog_package_dir})
set_tests_properties(package_build PROPERTIES FIXTURES_SETUP krlog_package TIMEOUT 3000)

add_test(NAME package_lintian COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package_lintian_test.sh ${krlog_package_dir})
add_test(NAME package_maintainer_scripts
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package_maintainer_scripts_test.sh ${krlog_package_dir})
add_test(NAME package_hardening COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package_hardening_test.sh ${krlog_package_dir})
set_tests_properties(package_lintian package_maintainer_scripts package_hardening PROPERTIES
  FIXTURES_REQUIRED krlog_package SKIP_RETURN_CODE 77)

# The project's files that the packages are built from, with git and
# without; and the same packages built from a plain copy without git, as a
# source tarball gives it (a second release build).
add_test(NAME package_files COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package_files_test.sh ${PROJECT_SOURCE_DIR})
add_test(NAME package_build_without_git
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package_without_git_test.sh ${PROJECT_SOURCE_DIR} ${krlog_package_dir})
set_tests_properties(package_build_without_git PROPERTIES FIXTURES_REQUIRED krlog_package TIMEOUT 3000)

# apt installs the packages into a minimal Debian 12 root (cached in the
# build folder) where an operator's first session runs.
add_test(NAME package_install
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package_install_test.sh ${krlog_package_dir}
          ${PROJECT_BINARY_DIR}/package-root-cache ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION})
set_tests_properties(package_install PROPERTIES FIXTURES_REQUIRED krlog_package SKIP_RETURN_CODE 77 TIMEOUT 1800)

# The units at work: a minimal Debian 12 root (cached in the build folder)
# booted with systemd in a container, the packages installed with apt.
add_test(NAME package_units_booted
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package_booted_test.sh ${krlog_package_dir}
          ${PROJECT_BINARY_DIR}/package-root-cache ${PROJECT_SOURCE_DIR})
set_tests_properties(package_units_booted PROPERTIES FIXTURES_REQUIRED krlog_package SKIP_RETURN_CODE 77 TIMEOUT 1800)

# The scan's and the metrics' systemd units pass systemd-analyze verify.
add_test(NAME package_systemd_units
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package_units_test.sh ${krlog_package_dir})
set_tests_properties(package_systemd_units PROPERTIES FIXTURES_REQUIRED krlog_package SKIP_RETURN_CODE 77)

# The programs run from the extracted packages inside the test bench.
add_executable(package_e2e_test package_e2e_test.cc)
target_link_libraries(package_e2e_test PRIVATE krlog_testbench GTest::gtest GTest::gtest_main)
target_compile_definitions(package_e2e_test PRIVATE
  KRLOG_PACKAGE_DIR="${krlog_package_dir}"
  KRLOG_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
gtest_discover_tests(package_e2e_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
  PROPERTIES FIXTURES_REQUIRED krlog_package)
