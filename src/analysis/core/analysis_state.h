#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/core/card_info.h"
#include "analysis/core/definition_entry.h"
#include "analysis/core/eif_register.h"
#include "analysis/core/error_bit.h"
#include "analysis/core/log_summary_entry.h"

namespace krlog::analysis {

class ArchiveMembers;

enum class OutputMode { console, syslog };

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
