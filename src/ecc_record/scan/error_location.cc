/*
 * Works out which location an appended CSV row belongs to. locateCsvFile settles the fault type
 * and board from the file name alone; locateError starts from its result and fills in the rest
 * from the last line of the appended text.
 */
#include "ecc_record/scan/error_location.h"

#include "common/ecc_log_format.h"
#include "ecc_record/scan/ecc_thresholds.h"

namespace krlog::ecc_record {

std::optional<ErrorLocation> locateCsvFile(std::string_view csvName) {
  const std::optional<EccLogFileName> file = splitEccLogFileName(csvName);
  if (!file) return std::nullopt;
  for (std::size_t type = 0; type < kFaultTypeCount; ++type) {
    if (kUnitDecoders[type].log == file->log) {
      ErrorLocation location;
      location.key.csvName = csvName;
      location.faultType = type;
      location.board = file->board;
      return location;
    }
  }
  return std::nullopt;
}

std::optional<ErrorLocation> locateError(std::string_view csvName, std::string_view appended) {
  std::optional<ErrorLocation> location = locateCsvFile(csvName);
  if (!location || !appended.ends_with('\n')) return std::nullopt;
  appended.remove_suffix(1);
  // With the final newline cut off, a newline that is still there ends the header: "H\nR\n" gives
  // R, while "R\n" has none left and is taken whole.
  const std::size_t lineStart = appended.rfind('\n');
  const std::string_view row = lineStart == std::string_view::npos ? appended : appended.substr(lineStart + 1);
  const EccRowFields fields(row);
  if (!holdsExactlyOneRow(fields)) return std::nullopt;
  const auto column = [&fields](EccColumn c) { return fields[columnIndex(c)]; };
  location->date = column(EccColumn::date);
  location->card = column(EccColumn::krNo);
  location->key.unit = column(EccColumn::unit);
  location->key.blk = column(EccColumn::blk);
  location->key.pos = column(EccColumn::pos);
  location->key.adr = column(EccColumn::adr);
  location->key.synd = column(EccColumn::synd);
  return location;
}

}  // namespace krlog::ecc_record
