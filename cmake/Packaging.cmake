# What the Debian packages take from an installation of the build (debian/
# builds them with debhelper: scripts/package.sh), besides the programs and
# the signature library that their folders install.
#
# The programs, the signature library and the folders that the tools need sit
# at the installation's fixed paths below /opt, /etc/opt and /var/opt; the
# manual pages and the bash completion follow the install prefix (/usr in the
# packages), the scan's systemd units go where Debian 12 keeps a package's
# units. No trusted key and no table is shipped: the site installs the
# maker's public key and the maker's sealed tables.

include(GNUInstallDirs)

# The packages carry the project's version: debian/changelog must name it.
file(STRINGS "${PROJECT_SOURCE_DIR}/debian/changelog" krlog_changelog_head LIMIT_COUNT 1)
if(NOT krlog_changelog_head MATCHES "^krlog \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "debian/changelog's first entry is not version ${PROJECT_VERSION}: ${krlog_changelog_head}")
endif()

add_subdirectory(docs/man)

# Empty folders at the fixed paths: the trusted key's folder, the data folder
# of the sealed tables, the log folder and the analyser's history folder (its
# scan's service may write only there, so the folder must exist before the
# first scan).
install(DIRECTORY DESTINATION "${KRLOG_ETC_ROOT}/sealcheck")
install(DIRECTORY DESTINATION "${KRLOG_ETC_ROOT}/kdm/analysis/analysis_data")
install(DIRECTORY DESTINATION "${KRLOG_VAR_ROOT}/kdm/log")
install(DIRECTORY DESTINATION "${KRLOG_VAR_ROOT}/kdm/analysis")

# The scan's alert thresholds: the built-in defaults, commented, as a
# configuration file of the site's (dpkg keeps the site's edits).
install(FILES packaging/ecc_thresholds.conf DESTINATION "${KRLOG_ETC_ROOT}/kdm")

# The recorder's scan, started by a path unit when the log folder changes and
# by a timer as a safety net.
set(KRLOG_SYSTEMD_UNIT_DIR "/lib/systemd/system" CACHE PATH "Where the scan's systemd units are installed")
install(FILES packaging/systemd/krlog-ecc-scan.path packaging/systemd/krlog-ecc-scan.service
              packaging/systemd/krlog-ecc-scan.timer
        DESTINATION "${KRLOG_SYSTEMD_UNIT_DIR}")
# The analyser's scan, started by a path unit when the log summary changes and
# by a timer as a safety net.
install(FILES packaging/systemd/krlog-analysis-scan.path packaging/systemd/krlog-analysis-scan.service
              packaging/systemd/krlog-analysis-scan.timer
        DESTINATION "${KRLOG_SYSTEMD_UNIT_DIR}")
# The viewer's and the analyser's metrics for the node exporter, each
# refreshed by a timer that the site enables, and the alert rules that a
# site's Prometheus loads (docs/fleet.md).
install(FILES packaging/systemd/krlog-ecc-metrics.service packaging/systemd/krlog-ecc-metrics.timer
              packaging/systemd/krlog-analysis-metrics.service packaging/systemd/krlog-analysis-metrics.timer
        DESTINATION "${KRLOG_SYSTEMD_UNIT_DIR}")
install(FILES packaging/prometheus/krlog.rules.yml DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/krlog/prometheus")

# One completion file for the five programs, under the names that bash looks
# up: the host package links the other host programs' names to it, the
# sealing tool's package has its own copy.
foreach(name krlog_analysis krlog_seal)
  install(FILES packaging/bash-completion/krlog DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions"
          RENAME ${name})
endforeach()
