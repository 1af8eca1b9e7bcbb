#pragma once

#include <cstdint>

namespace krlog::analysis {

// Fixed installation paths of the analyser.
inline constexpr const char* kDefaultSummaryPath = "/var/opt/orv/kr3/kdm/log/log_summary";
// The folder of the default log summary.
inline constexpr const char* kDefaultLogFolder = "/var/opt/orv/kr3/kdm/log";
// Where the scans keep every event's verdict; only root writes it.
inline constexpr const char* kHistoryFolderPath = "/var/opt/orv/kr3/kdm/analysis";
inline constexpr const char* kDefinitionFilePath =
    "/etc/opt/orv/kr3/kdm/analysis/analysis_data/def_ATT0.txt";
inline constexpr const char* kFruTablePath = "/etc/opt/orv/kr3/kdm/analysis/analysis_data/kr_eif.tbl";
inline constexpr const char* kReaderProgramPath = "/opt/orv/kr3/kdm/analysis/bin/krlog_analysis_sub";

// Integrity-check identifier and tag under which the card's tables are sealed;
// the analyser passes both to the reader program for every table it loads.
inline constexpr std::uint32_t kTableIntegrityId = 0x4B523301;
inline constexpr const char* kTableTag = "BID_FILE";

}  // namespace krlog::analysis
