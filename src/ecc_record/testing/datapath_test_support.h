#pragma once

// Helpers for the data path decoder tests: a register map that builds a dump,
// and one decoder run reduced to its row's unit columns.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "ecc_record/testing/decoder_test_support.h"

namespace krlog::ecc_record::testing {

// Registers by address (bit 0 of a value is its least significant bit). A
// register set twice keeps the last value.
class Registers {
 public:
  Registers& set(std::uint32_t address, std::uint64_t value) {
    values_[address] = value;
    return *this;
  }
  // Registers read as zero, unless already set.
  Registers& quiet(std::initializer_list<std::uint32_t> addresses) {
    for (std::uint32_t address : addresses) values_.emplace(address, 0);
    return *this;
  }
  Registers& quiet(std::uint32_t first, unsigned count, std::uint32_t stride) {
    for (unsigned i = 0; i < count; ++i) values_.emplace(first + i * stride, 0);
    return *this;
  }
  Registers& merge(const Registers& other) {
    for (const auto& [address, value] : other.values_) values_[address] = value;
    return *this;
  }

  RecorderDump dump() const {
    RecorderDump out;
    for (const auto& [address, value] : values_) out.addBlock(address, {value});
    return out;
  }

 private:
  std::map<std::uint32_t, std::uint64_t> values_;
};

struct RowRun {
  Status status;
  std::string row;  // UNIT through CNT, newline included
  EccRecord record;
  MessageList messages;
};

inline RowRun runRow(UnitDecodeFn decode, std::uint32_t errorCode, const Registers& registers) {
  DecodeRun run = runDecoder(decode, errorCode, registers.dump());
  // The identity columns are empty: the row starts after their four commas.
  std::string row = formatEccRow(run.record).substr(4);
  return RowRun{std::move(run.status), std::move(row), std::move(run.record), std::move(run.messages)};
}

// The decoder writes this row (UNIT through CNT) and reads no register that
// the map lacks.
inline void expectRow(UnitDecodeFn decode, std::uint32_t errorCode, const Registers& registers, std::string_view row) {
  const RowRun run = runRow(decode, errorCode, registers);
  ASSERT_FALSE(run.status.failed()) << run.status.message().text;
  EXPECT_EQ(run.row, row);
  for (const Message& message : run.messages) ADD_FAILURE() << "read a missing register: " << message.text;
}

// A named register map and the row expected from it.
struct RowCase {
  const char* name;
  Registers registers;
  const char* row;  // UNIT through CNT
};

template <std::size_t N>
void expectRows(UnitDecodeFn decode, std::uint32_t errorCode, const RowCase (&cases)[N]) {
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    expectRow(decode, errorCode, c.registers, c.row);
  }
}

// Register values by bits counted from the least significant end.
constexpr std::uint64_t bit(unsigned n) { return std::uint64_t{1} << n; }
constexpr std::uint64_t fieldAt(unsigned low, std::uint64_t value) { return value << low; }

}  // namespace krlog::ecc_record::testing
