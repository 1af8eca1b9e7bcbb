#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace krlog {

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

// The first N fields of a CSV line (without its newline), split at every ",":
// two commas in a row give an empty field; no quoting. The last field taken
// ends at the next "," or at the end of the line.
template <std::size_t N>
class CsvFields {
 public:
  explicit CsvFields(std::string_view line) : line_(line), commas_(line) {}

  // How many of the N fields the line holds.
  std::size_t count() const { return commas_.count == N ? N : commas_.count + 1; }
  // Whether the line holds more than N fields.
  bool more() const { return commas_.count == N; }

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

}  // namespace krlog
