# Debian package of the tools, built with `cpack -G DEB` in the build folder
# (or `cmake --build build --target package`).
#
# The programs, the signature library and the folders that the tools need sit
# at the installation's fixed paths below /opt, /etc/opt and /var/opt; the
# manual pages, the copyright file, the changelog and the lintian overrides
# follow the install prefix (/usr in the package). No trusted key and no
# table is shipped: the site installs the maker's public key and the maker's
# sealed tables.

include(GNUInstallDirs)

set(KRLOG_PACKAGE_NAME "krlog")
set(KRLOG_PACKAGE_MAINTAINER "KR host tools team <kr-host-tools@orv.example>" CACHE STRING
    "Maintainer field of the Debian package")
set(KRLOG_PACKAGE_DOC_DIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/${KRLOG_PACKAGE_NAME}")

add_subdirectory(docs/man)

# Empty folders at the fixed paths: the trusted key's folder, the data folder
# of the sealed tables and the log folder.
install(DIRECTORY DESTINATION "${KRLOG_ETC_ROOT}/sealcheck")
install(DIRECTORY DESTINATION "${KRLOG_ETC_ROOT}/kdm/analysis/analysis_data")
install(DIRECTORY DESTINATION "${KRLOG_VAR_ROOT}/kdm/log")

# The changelog carries the project's version; dpkg and lintian want it
# compressed without a time stamp.
configure_file(packaging/changelog.in "${PROJECT_BINARY_DIR}/packaging/changelog" @ONLY)
add_custom_command(
  OUTPUT "${PROJECT_BINARY_DIR}/packaging/changelog.gz"
  COMMAND gzip -9 -n -f -k "${PROJECT_BINARY_DIR}/packaging/changelog"
  DEPENDS "${PROJECT_BINARY_DIR}/packaging/changelog"
  VERBATIM)
add_custom_target(krlog_changelog ALL DEPENDS "${PROJECT_BINARY_DIR}/packaging/changelog.gz")
install(FILES packaging/copyright "${PROJECT_BINARY_DIR}/packaging/changelog.gz" DESTINATION "${KRLOG_PACKAGE_DOC_DIR}")
install(FILES packaging/lintian-overrides DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides"
        RENAME "${KRLOG_PACKAGE_NAME}")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "${KRLOG_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "ORV")
set(CPACK_PACKAGE_CONTACT "${KRLOG_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "host-side error-log tools for KR accelerator cards")
set(CPACK_PACKAGE_DESCRIPTION
    "Analyses the hardware events that KR accelerator cards log on their host\n"
    "(krlog_analysis), records and summarises their correctable memory errors\n"
    "(krlog_ecc_record, krlog_ecc_summary) and reads the maker's sealed tables\n"
    "(krlog_analysis_sub, libsealcheck.so, krlog_seal).")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "admin")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KRLOG_PACKAGE_MAINTAINER}")
# Library dependencies come from dpkg-shlibdeps; the analyser also runs tar
# (essential, so not listed) with bzip2, and the maintainer script groupadd.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${PROJECT_BINARY_DIR}/src/sealcheck")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "bzip2, passwd")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${PROJECT_SOURCE_DIR}/packaging/postinst")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
