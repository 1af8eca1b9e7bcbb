#pragma once

// Field fills of the data path decoders: which bits of which logged-entry
// register go to which column of the ECC row, written as constexpr data and
// applied by one generic function.
//
// Bit numbering throughout: bits are counted from the least significant end,
// in the source register (bit 0 lowest, bit 63 top; byte B0 is bits 63..56,
// B7 bits 7..0) and in the destination column, where the column is read as one
// number with its first byte most significant (ADR bit 0 is bit 0 of ADR[3]).

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "ecc_record/decoding/ecc_record.h"
#include "ecc_record/decoding/register_reader.h"
#include "ecc_record/decoding/register_value.h"

namespace krlog::ecc_record::datapath {

// The registers of one logged entry, read through rd at base + offset, each
// once: a register asked for twice is read the first time only.
class RegisterWindow {
 public:
  RegisterWindow(const RegisterReader& rd, std::uint32_t base) : rd_(rd), base_(base) {}

  // Reads the registers at these offsets now, in this order.
  void read(std::span<const std::uint32_t> offsets) {
    for (std::uint32_t offset : offsets) (void)(*this)[offset];
  }

  // A register already read through rd elsewhere: taken as it is, not read again.
  void remember(std::uint32_t offset, RegisterValue value) { read_.emplace_back(offset, value); }

  RegisterValue operator[](std::uint32_t offset) {
    for (const auto& [readOffset, value] : read_) {
      if (readOffset == offset) return value;
    }
    const RegisterValue value = rd_(base_ + offset);
    read_.emplace_back(offset, value);
    return value;
  }

 private:
  const RegisterReader& rd_;
  std::uint32_t base_;
  std::vector<std::pair<std::uint32_t, RegisterValue>> read_;
};

enum class Field : std::uint8_t { pos, adr, synd, etc, data0, data1, ecc };

constexpr unsigned fieldBytes(Field field) {
  switch (field) {
    case Field::pos: return 1;
    case Field::adr: return 4;
    case Field::synd: return 2;
    case Field::etc: return 4;
    case Field::data0: return 8;
    case Field::data1: return 8;
    case Field::ecc: return 2;
  }
  return 0;
}

// Bits high..low of the register at offset `reg` in the entry's window.
struct Bits {
  std::uint32_t reg;
  std::uint8_t high;
  std::uint8_t low;

  constexpr unsigned width() const { return high - low + 1u; }
};

constexpr Bits bits(std::uint32_t reg, unsigned high, unsigned low) {
  if (high > 63 || low > high) throw "bits outside the register";
  return Bits{reg, static_cast<std::uint8_t>(high), static_cast<std::uint8_t>(low)};
}
// Bytes B(first) to B(last) of the register, in this order.
constexpr Bits bytes(std::uint32_t reg, unsigned first, unsigned last) {
  return bits(reg, 63 - 8 * first, 56 - 8 * last);
}
constexpr Bits byte(std::uint32_t reg, unsigned b) { return bytes(reg, b, b); }
// Bits high..low (7..0) of byte B(b).
constexpr Bits bitsOfByte(std::uint32_t reg, unsigned b, unsigned high, unsigned low) {
  if (high > 7) throw "bits outside the byte";
  return bits(reg, 56 - 8 * b + high, 56 - 8 * b + low);
}

// Source bits placed in a column with their lowest bit on column bit `at`; or,
// for a zero piece, the column bits at..at+7 cleared.
struct Piece {
  Field field;
  std::uint8_t at;
  Bits source;
  bool zero;
};

// The source into the column's bytes from `firstByte` on, right-aligned in as
// many bytes as it needs: DATA1[0..5] = P.B2..B7 is put(data1, 0, bytes(P, 2, 7));
// a 9-bit syndrome put(synd, 0, ...) lands in SYND[0] bit 0 and SYND[1].
constexpr Piece put(Field field, unsigned firstByte, Bits source) {
  const unsigned size = fieldBytes(field);
  const unsigned spanBytes = (source.width() + 7) / 8;
  if (firstByte + spanBytes > size) throw "source outside the column";
  return Piece{field, static_cast<std::uint8_t>(8 * (size - firstByte - spanBytes)), source, false};
}
// The source with its lowest bit on column bit `at` (composite fields).
constexpr Piece putAt(Field field, unsigned at, Bits source) {
  if (at + source.width() > 8 * fieldBytes(field)) throw "source outside the column";
  return Piece{field, static_cast<std::uint8_t>(at), source, false};
}
// The column byte `fieldByte` set to zero.
constexpr Piece zeroByte(Field field, unsigned fieldByte) {
  if (fieldByte >= fieldBytes(field)) throw "byte outside the column";
  return Piece{field, static_cast<std::uint8_t>(8 * (fieldBytes(field) - 1 - fieldByte)), Bits{0, 7, 0}, true};
}

// A unit's error counter: count bits and overflow bit of one register; see
// applyCounterRule.
struct Counter {
  bool present;
  std::uint32_t reg;
  std::uint8_t high;
  std::uint8_t low;
  std::uint8_t overflowBit;
};
inline constexpr Counter kNoCounter{false, 0, 0, 0, 0};

constexpr Counter counterBits(std::uint32_t reg, unsigned high, unsigned low, unsigned overflowBit) {
  const Bits count = bits(reg, high, low);
  if (overflowBit > 63) throw "overflow bit outside the register";
  return Counter{true, reg, count.high, count.low, static_cast<std::uint8_t>(overflowBit)};
}
// Counter byte B(b) with the given overflow bit.
constexpr Counter counterByte(std::uint32_t reg, unsigned b, unsigned overflowBit) {
  return counterBits(reg, 63 - 8 * b, 56 - 8 * b, overflowBit);
}
// Counter byte B(b) whose own bit 7 is the overflow bit.
constexpr Counter counterByte(std::uint32_t reg, unsigned b) { return counterByte(reg, b, 63 - 8 * b); }

inline constexpr std::size_t kMaxPieces = 8;

// What one logged entry fills. Applying a fill replaces every column byte
// that one of its pieces touches, and leaves other bytes as they were.
struct Fill {
  std::array<Piece, kMaxPieces> pieces{};
  std::size_t pieceCount = 0;
  Counter counter = kNoCounter;
};

constexpr Fill fill(std::initializer_list<Piece> pieces, Counter counter = kNoCounter) {
  Fill out;
  for (const Piece& piece : pieces) {
    if (out.pieceCount == kMaxPieces) throw "too many pieces";
    out.pieces[out.pieceCount++] = piece;
  }
  out.counter = counter;
  return out;
}

namespace detail {

constexpr std::uint64_t lowMask(unsigned width) {
  return width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
}

inline std::span<std::uint8_t> columnOf(EccRecord& record, Field field) {
  switch (field) {
    case Field::pos: return std::span(&record.pos, 1);
    case Field::adr: return record.adr;
    case Field::synd: return record.synd;
    case Field::etc: return record.etc;
    case Field::data0: return record.data0;
    case Field::data1: return record.data1;
    case Field::ecc: return record.ecc;
  }
  return {};
}

}  // namespace detail

inline void applyFill(RegisterWindow& window, const Fill& fill, EccRecord& record) {
  constexpr std::size_t kFields = 7;
  std::array<std::uint64_t, kFields> cleared{};
  std::array<std::uint64_t, kFields> set{};
  for (std::size_t i = 0; i < fill.pieceCount; ++i) {
    const Piece& piece = fill.pieces[i];
    const unsigned width = piece.zero ? 8 : piece.source.width();
    const unsigned firstByteBit = piece.at / 8 * 8;
    const unsigned lastByteBit = (piece.at + width - 1) / 8 * 8 + 7;
    const auto f = static_cast<std::size_t>(piece.field);
    cleared[f] |= detail::lowMask(lastByteBit - firstByteBit + 1) << firstByteBit;
    if (!piece.zero) set[f] |= window[piece.source.reg].field(piece.source.high, piece.source.low) << piece.at;
  }
  for (std::size_t f = 0; f < kFields; ++f) {
    if (cleared[f] == 0) continue;
    const std::span<std::uint8_t> column = detail::columnOf(record, static_cast<Field>(f));
    std::uint64_t value = 0;
    for (std::uint8_t b : column) value = value << 8 | b;
    value = (value & ~cleared[f]) | set[f];
    for (std::size_t b = column.size(); b-- > 0; value >>= 8) column[b] = static_cast<std::uint8_t>(value);
  }
  if (fill.counter.present) {
    const RegisterValue counter = window[fill.counter.reg];
    applyCounterRule(record, static_cast<std::uint32_t>(counter.field(fill.counter.high, fill.counter.low)),
                     counter.bit(fill.counter.overflowBit));
  }
}

// Counter byte u whose own bit 7 is the overflow bit.
inline void applyCounterByte(EccRecord& record, std::uint8_t u) { applyCounterRule(record, u, (u & 0x80) != 0); }

}  // namespace krlog::ecc_record::datapath
