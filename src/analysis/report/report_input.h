#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "analysis/core/card_info.h"
#include "analysis/core/eif_register.h"
#include "analysis/core/error_bit.h"
#include "analysis/report/report_model.h"

namespace krlog::analysis {

// What the report stage reads of the event besides its fault codes. The texts
// and lists are views of the caller's data, which must outlive the stage.
struct ReportEvent {
  std::string_view eventStamp;  // the archive's YYMMDDhhmmss
  std::string_view logNumber;
  std::string_view cardNumber;
  std::string_view category;    // the archive's category, e.g. "ERR_CORE"
  std::string_view errorCode;   // two hexadecimal digits, either case
  std::string_view status;      // the log summary's status, e.g. "ST=0000"
  bool dumpsRead = false;       // the archive held register dumps
  bool causeFound = false;      // the fault code stages found a root cause
  std::size_t primaryCodeCount = 0;    // fault codes the primary builders made
  std::size_t secondaryCodeCount = 0;  // fault codes the secondary builders made
  std::span<const ErrorBit> errorBits;
  bool errorBitsCut = false;    // more distinct bits were set than the list holds
  std::span<const EifRegister> eifRegisters;  // in the order of kEifAddresses
};

// Everything the report stage reads but the FRU table.
struct ReportInput {
  ReportEvent event;
  std::span<const std::uint8_t> faultCodes;  // the grouped byte list of fault codes
  std::size_t faultCodeCount = 0;
  CardInfo card;
  // The root causes' definitions, resolved by the caller, with adjacent
  // repeats of one entry counted as paths.
  std::span<const RootCause> rootCauses;
};

}  // namespace krlog::analysis
