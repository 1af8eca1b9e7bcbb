#include "ecc_summary/ecc_row.h"

#include <array>
#include <cstring>

#include "ecc_summary/decimal_field.h"

namespace krlog::ecc_summary {

namespace {

constexpr std::size_t kViewerFieldCount = 14;
constexpr std::size_t kRecorderFieldCount = 15;

using ViewerFields = std::array<std::string_view, kViewerFieldCount>;

// Splits off the first `count` fields of the line; returns how many it found.
// The last field taken ends at the next "," or at the end of the line.
template <std::size_t N>
std::size_t splitFields(std::string_view line, std::array<std::string_view, N>& fields) {
  const char* cursor = line.data();
  const char* const end = line.data() + line.size();
  for (std::size_t i = 0; i < N; ++i) {
    const auto* comma = static_cast<const char*>(std::memchr(cursor, ',', static_cast<std::size_t>(end - cursor)));
    const char* fieldEnd = comma != nullptr ? comma : end;
    fields[i] = std::string_view(cursor, static_cast<std::size_t>(fieldEnd - cursor));
    if (comma == nullptr) return i + 1;
    cursor = comma + 1;
  }
  return N;
}

EccRowView rowFromFields(const ViewerFields& f) {
  EccRowView row;
  row.date = f[0];
  row.logNo = f[1];
  row.cpuid = f[2];
  row.unit = f[3];
  row.blk = f[4];
  row.pos = f[5];
  row.adr = f[6];
  row.synd = f[7];
  row.etc = f[8];
  row.data0 = f[9];
  row.data1 = f[10];
  row.ecc = f[11];
  row.ovf = readDecimal(f[12]);
  row.mask = readDecimal(f[13]);
  return row;
}

}  // namespace

EccRow toOwnedRow(const EccRowView& r) {
  return EccRow{std::string(r.date),  std::string(r.logNo), std::string(r.cpuid), std::string(r.unit),
                std::string(r.blk),   std::string(r.pos),   std::string(r.adr),   std::string(r.synd),
                std::string(r.etc),   std::string(r.data0), std::string(r.data1), std::string(r.ecc),
                r.ovf,                r.mask};
}

std::optional<EccRowView> parseViewerLine(std::string_view line) {
  ViewerFields fields;
  if (splitFields(line, fields) < kViewerFieldCount) return std::nullopt;
  return rowFromFields(fields);
}

std::optional<RecorderRowView> parseRecorderLine(std::string_view line) {
  std::array<std::string_view, kRecorderFieldCount> fields;
  if (splitFields(line, fields) < kRecorderFieldCount) return std::nullopt;
  ViewerFields withoutCard;
  withoutCard[0] = fields[0];
  for (std::size_t i = 2; i < kRecorderFieldCount; ++i) withoutCard[i - 1] = fields[i];
  return RecorderRowView{fields[1], rowFromFields(withoutCard)};
}

bool isHeaderRow(const EccRowView& row) { return row.cpuid == "CPUID"; }

}  // namespace krlog::ecc_summary
