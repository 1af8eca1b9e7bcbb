#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace krlog::ecc_record {

// Where an error happened, as the viewer tells locations apart: the CSV
// file (card and unit log) and the row's UNIT, BLK, POS, ADR and SYND.
struct LocationKey {
  std::string csvName;
  std::string unit;
  std::string blk;
  std::string pos;
  std::string adr;
  std::string synd;
  friend auto operator<=>(const LocationKey&, const LocationKey&) = default;
};

// One recorded error: its location, fault type, and what a warning names.
struct ErrorLocation {
  LocationKey key;
  std::size_t faultType = 0;  // index into kUnitDecoders
  std::string board;          // the CSV file's board name and serial number
  std::string card;           // KR_NO
  std::string date;           // DATE, YYMMDDhhmmss
};

// The fault type and board of a CSV file named <board>_<log>.csv by the
// recorder; nothing for any other name.
std::optional<ErrorLocation> locateCsvFile(std::string_view csvName);

// The error whose row ends `appended` (the text the scan appended to the
// CSV file: perhaps a header, then the row); nothing when the file is no
// unit log of the recorder or the row has not its 15 columns.
std::optional<ErrorLocation> locateError(std::string_view csvName, std::string_view appended);

}  // namespace krlog::ecc_record
