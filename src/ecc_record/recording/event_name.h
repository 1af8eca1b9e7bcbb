#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ecc_record/decoding/status.h"

namespace krlog::ecc_record {

// The six "_"-separated tokens of an event's name, e.g.
// KR0_231224153000_00012_CRCT_MCU_50.
struct EventName {
  std::string cardId;
  std::string eventStamp;  // YYMMDDhhmmss
  std::string logNumber;
  std::string eventKind;
  std::string unitCode;
  std::uint32_t errorCode = 0;  // read as hexadecimal
};

// Each of the first five tokens is a non-empty run of characters other than
// "_" followed by "_"; splitting stops at the first token missing, leaving it
// and the later ones empty (ErrorCode 0). The last token is read as a
// hexadecimal number up to its first character that is not a digit.
EventName splitEventName(std::string_view name);

// The name must be one folder name under the log folder: not empty, not "."
// or "..", without a "/", and without control bytes (a newline in it could
// not stand in the scan's journal, and would split the messages that name
// it). Fails with "Error: invalid error log name(<name>)\n" otherwise, the
// name's control bytes written out as oneLineText does.
Status checkEventFolderName(std::string_view name);

}  // namespace krlog::ecc_record
