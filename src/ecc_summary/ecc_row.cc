#include "ecc_summary/ecc_row.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ecc_summary/decimal_field.h"

namespace krlog::ecc_summary {

namespace {


// Offsets of the line's first `Wanted` commas (fewer when the line has
// fewer). Logs of a million rows are split sixteen bytes at a time where the
// processor's vector compare is at hand, and byte by byte at the line's end.
template <std::size_t Wanted>
struct CommaOffsets {
  // Room for the commas of a whole chunk found when one short of Wanted.
  std::array<std::size_t, Wanted + 16> at;
  std::size_t count = 0;

  explicit CommaOffsets(std::string_view line) {
    const char* const data = line.data();
    std::size_t offset = 0;
#if defined(__SSE2__)
    const __m128i commas = _mm_set1_epi8(',');
    for (; offset + 16 <= line.size() && count < Wanted; offset += 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + offset));
      // One bit for each byte of the chunk that is a comma.
      auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, commas)));
      for (; bits != 0; bits &= bits - 1) at[count++] = offset + static_cast<std::size_t>(std::countr_zero(bits));
    }
#endif
    for (; offset < line.size() && count < Wanted; ++offset) {
      if (data[offset] == ',') at[count++] = offset;
    }
    if (count > Wanted) count = Wanted;
  }
};

// The first N fields of a line, found through the commas between them. The
// last field taken ends at the next "," or at the end of the line.
template <std::size_t N>
class LineFields {
 public:
  explicit LineFields(std::string_view line) : line_(line), commas_(line) {}

  // How many of the N fields the line holds.
  std::size_t count() const { return commas_.count == N ? N : commas_.count + 1; }

  // Field i, for i below count().
  std::string_view operator[](std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : commas_.at[i - 1] + 1;
    const std::size_t end = i < commas_.count ? commas_.at[i] : line_.size();
    return std::string_view(line_.data() + start, end - start);
  }

 private:
  std::string_view line_;
  CommaOffsets<N> commas_;
};

// Fills the row from the line's fields; `skipped` fields (the recorder's
// KR_NO) stand between DATE and ERR_NO.
template <std::size_t N>
void fillRow(const LineFields<N>& fields, std::size_t skipped, EccRowView& row) {
  const auto field = [&](std::size_t viewerField) { return fields[viewerField == 0 ? 0 : viewerField + skipped]; };
  row.date = field(0);
  row.logNo = field(1);
  row.cpuid = field(2);
  row.unit = field(3);
  row.blk = field(4);
  row.pos = field(5);
  row.adr = field(6);
  row.synd = field(7);
  row.etc = field(8);
  row.data0 = field(9);
  row.data1 = field(10);
  row.ecc = field(11);
  row.ovf = readDecimal(field(12));
  row.mask = readDecimal(field(13));
  row.location = std::string_view(row.unit.data(), static_cast<std::size_t>(row.synd.data() + row.synd.size() -
                                                                            row.unit.data()));
}

}  // namespace

EccRow toOwnedRow(const EccRowView& r) {
  return EccRow{std::string(r.date),  std::string(r.logNo), std::string(r.cpuid), std::string(r.unit),
                std::string(r.blk),   std::string(r.pos),   std::string(r.adr),   std::string(r.synd),
                std::string(r.etc),   std::string(r.data0), std::string(r.data1), std::string(r.ecc),
                r.ovf,                r.mask,               std::string(r.location)};
}

bool parseViewerLine(std::string_view line, EccRowView& row) {
  const LineFields<kViewerFieldCount> fields(line);
  if (fields.count() < kViewerFieldCount) return false;
  fillRow(fields, 0, row);
  return true;
}

bool parseRecorderLine(std::string_view line, std::string_view& cardName, EccRowView& row) {
  const LineFields<kRecorderFieldCount> fields(line);
  if (fields.count() < kRecorderFieldCount) return false;
  cardName = fields[1];
  fillRow(fields, 1, row);
  return true;
}

bool isHeaderRow(const EccRowView& row) { return row.cpuid == "CPUID"; }

}  // namespace krlog::ecc_summary
