/*
 * Turns one line of a CSV log, in either the viewer's or the recorder's layout, into a row of
 * views. Both parsers check the field count first, then share one filling step, so callers see the
 * same row whatever the layout. The row points into the line's text and must not outlive it; a row
 * to be kept has to be copied into owned strings.
 */
#include "ecc_summary/ecc_row.h"

#include "common/csv_fields.h"
#include "common/ecc_log_format.h"
#include "ecc_summary/decimal_field.h"

namespace krlog::ecc_summary {

namespace {

// Fills the row from the line's fields. The viewer's own logs lack the
// recorder's KR_NO column: there every later column stands one to the left.
template <std::size_t N>
void fillRow(const CsvFields<N>& fields, EccRowView& row) {
  constexpr bool withCardColumn = N == kEccColumnCount;
  const auto field = [&](EccColumn column) {
    const std::size_t at = columnIndex(column);
    // Without the KR_NO column, a later column numbered 5 is read from field 4, while those before
    // KR_NO keep their index.
    return fields[withCardColumn || at < columnIndex(EccColumn::krNo) ? at : at - 1];
  };
  row.date = field(EccColumn::date);
  row.logNo = field(EccColumn::errNo);
  row.cpuid = field(EccColumn::cpuId);
  row.unit = field(EccColumn::unit);
  row.blk = field(EccColumn::blk);
  row.pos = field(EccColumn::pos);
  row.adr = field(EccColumn::adr);
  row.synd = field(EccColumn::synd);
  row.etc = field(EccColumn::etc);
  row.data0 = field(EccColumn::data0);
  row.data1 = field(EccColumn::data1);
  row.ecc = field(EccColumn::ecc);
  row.ovf = readDecimal(field(EccColumn::ovf));
  row.mask = readDecimal(field(EccColumn::cnt));
  // Spans the line from the start of UNIT to the end of SYND, commas included, so it needs no copy
  // but relies on these fields lying in one buffer in that order.
  row.location = std::string_view(row.unit.data(), static_cast<std::size_t>(row.synd.data() + row.synd.size() -
                                                                            row.unit.data()));
}

}  // namespace

EccRow toOwnedRow(const EccRowView& r) {
  // The values are matched to members by position, so their order must follow EccRow's
  // declaration.
  return EccRow{std::string(r.date),  std::string(r.logNo), std::string(r.cpuid), std::string(r.unit),
                std::string(r.blk),   std::string(r.pos),   std::string(r.adr),   std::string(r.synd),
                std::string(r.etc),   std::string(r.data0), std::string(r.data1), std::string(r.ecc),
                r.ovf,                r.mask,               std::string(r.location)};
}

bool parseViewerLine(std::string_view line, EccRowView& row) {
  const CsvFields<kViewerFieldCount> fields(line);
  // A short line leaves the caller's row untouched.
  if (fields.count() < kViewerFieldCount) return false;
  fillRow(fields, row);
  return true;
}

bool parseRecorderLine(std::string_view line, std::string_view& cardName, EccRowView& row) {
  const EccRowFields fields(line);
  if (fields.count() < kRecorderFieldCount) return false;
  cardName = fields[columnIndex(EccColumn::krNo)];
  fillRow(fields, row);
  return true;
}

bool isHeaderRow(const EccRowView& row) { return row.cpuid == "CPUID"; }

}  // namespace krlog::ecc_summary
