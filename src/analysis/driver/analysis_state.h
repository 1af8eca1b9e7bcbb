#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/acquisition/card_info.h"
#include "analysis/acquisition/definition_entry.h"
#include "analysis/acquisition/eif_register.h"
#include "analysis/acquisition/error_bit.h"
#include "analysis/acquisition/log_summary_entry.h"

namespace krlog::analysis {

class ArchiveMembers;

enum class OutputMode { console, syslog };

// Fixed installation paths of the analyser.
inline constexpr const char* kDefaultSummaryPath = "/var/opt/orv/kr3/kdm/log/log_summary";
inline constexpr const char* kDefinitionFilePath =
    "/etc/opt/orv/kr3/kdm/analysis/analysis_data/def_ATT0.txt";
inline constexpr const char* kFruTablePath = "/etc/opt/orv/kr3/kdm/analysis/analysis_data/kr_eif.tbl";
inline constexpr const char* kReaderProgramPath = "/opt/orv/kr3/kdm/analysis/bin/krlog_analysis_sub";

// Integrity-check identifier and tag under which the card's tables are sealed;
// the analyser passes both to the reader program for every table it loads.
inline constexpr std::uint32_t kTableIntegrityId = 0x4B523301;
inline constexpr const char* kTableTag = "BID_FILE";

// The analyser's process-wide record. Every stage reads and writes it; each
// field has one stage that fills it. Texts and lists grow with the input.
struct AnalysisState {
  OutputMode outputMode = OutputMode::console;
  std::string logArgument;  // first argument as typed

  std::string logDirectory;
  std::string summaryPath;
  std::string definitionFilePath;
  std::string fruTablePath;

  DefinitionTable definitions;

  std::string logNumber;
  LogSummaryEntry summary;

  std::string archivePattern;
  std::string archivePath;
  std::string archiveStem;
  std::string eventStamp;
  std::string category;
  std::string errorCode;
  std::array<bool, 19> memberFlags{};  // INFO.txt, then each kind's .tbl, then each kind's .dat
  std::vector<std::string> dumpNames;
  std::string infoMemberPath;
  // Reads the event archive's members; holds the copy unpacked by the listing
  // until the driver releases it after the card information is read.
  std::shared_ptr<ArchiveMembers> archiveMembers;

  ErrorBitList errorBits;
  bool errorBitsCut = false;  // more distinct bits were set than the list holds
  std::array<EifRegister, 4> eifRegisters{};

  CardInfo cardInfo;

  // Definition table indices chosen by the fault code stages.
  std::vector<std::size_t> selectedEntries;
  std::vector<std::size_t> rootCauses;
  std::vector<std::size_t> fallbackEntries;
  bool causeFound = false;
  std::size_t primaryCodeCount = 0;
  std::size_t secondaryCodeCount = 0;

  std::vector<std::uint8_t> faultCodes;  // grouped byte list of fault codes
  std::size_t faultCodeCount = 0;
};

}  // namespace krlog::analysis
