#include "ecc_record/scan/error_location.h"

#include <array>

#include "ecc_record/scan/ecc_thresholds.h"

namespace krlog::ecc_record {
namespace {

constexpr std::size_t kRowColumns = 15;

}  // namespace

std::optional<ErrorLocation> locateCsvFile(std::string_view csvName) {
  constexpr std::string_view kSuffix = ".csv";
  if (!csvName.ends_with(kSuffix)) return std::nullopt;
  const std::string_view stem = csvName.substr(0, csvName.size() - kSuffix.size());
  for (std::size_t type = 0; type < kFaultTypeCount; ++type) {
    const std::string_view log = kUnitDecoders[type].csvName;
    if (stem.size() > log.size() && stem.ends_with(log) && stem[stem.size() - log.size() - 1] == '_') {
      ErrorLocation location;
      location.key.csvName = csvName;
      location.faultType = type;
      location.board = stem.substr(0, stem.size() - log.size() - 1);
      return location;
    }
  }
  return std::nullopt;
}

std::optional<ErrorLocation> locateError(std::string_view csvName, std::string_view appended) {
  std::optional<ErrorLocation> location = locateCsvFile(csvName);
  if (!location || !appended.ends_with('\n')) return std::nullopt;
  appended.remove_suffix(1);
  const std::size_t lineStart = appended.rfind('\n');
  std::string_view row = lineStart == std::string_view::npos ? appended : appended.substr(lineStart + 1);
  std::array<std::string_view, kRowColumns> column;
  for (std::size_t i = 0; i < kRowColumns; ++i) {
    const std::size_t comma = row.find(',');
    if ((comma == std::string_view::npos) != (i + 1 == kRowColumns)) return std::nullopt;
    column[i] = row.substr(0, comma);
    row.remove_prefix(comma == std::string_view::npos ? row.size() : comma + 1);
  }
  location->date = column[0];
  location->card = column[1];
  location->key.unit = column[4];
  location->key.blk = column[5];
  location->key.pos = column[6];
  location->key.adr = column[7];
  location->key.synd = column[8];
  return location;
}

}  // namespace krlog::ecc_record
