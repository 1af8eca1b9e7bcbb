#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/core/eif_register.h"

namespace krlog::analysis {

// A set bit of a 64-bit register. `bit` counts from the most significant end:
// bit 0 is the top bit of the register value, bit 63 the lowest.
struct ErrorBit {
  std::uint32_t address = 0;
  std::uint8_t bit = 0;

  friend bool operator==(const ErrorBit&, const ErrorBit&) = default;
};

// Distinct set bits of an event in order of first appearance.
using ErrorBitList = std::vector<ErrorBit>;

// What the event's register dumps say: its set bits and the EIF registers'
// texts.
struct EventErrorBits {
  ErrorBitList bits;
  bool cut = false;  // more distinct bits were set than the list holds
  std::array<EifRegister, 4> eifRegisters{};
};

}  // namespace krlog::analysis
