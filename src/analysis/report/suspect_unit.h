#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/platform/huge_page_allocator.h"

namespace krlog::analysis {

// A replaceable unit that a fault code points at. The report gives a row or
// a card line only to a unit with a percent above 0, which is the card.
// Each text is kept no longer than its column allows.
struct SuspectUnit {
  int percent = 0;
  std::string code;      // up to 16 characters
  std::string unitName;  // up to 28
  std::string auxText;   // up to 26; the report prints it nowhere
  std::string busId;     // up to 26
  std::string serial;    // up to 13
  std::string noteText;  // up to 300
};

// One unit per kept fault code, as the codes stand in their list.
using SuspectList = LargeVector<SuspectUnit>;

inline constexpr int kCoreCount = 18;

// Which notes the suspected units carry, by note-text pattern.
struct NoteFlags {
  bool envErr4 = false;
  bool envErr5 = false;
  bool envWarn2 = false;
  bool envWarn3 = false;
  std::array<bool, 4> eig56{};
  std::array<bool, 4> eig57{};
  std::array<bool, kCoreCount> eia4{};
  std::array<bool, kCoreCount> eia5{};
};

// Per core: the event holds the core's parity error bit.
using EvlParity = std::array<bool, kCoreCount>;

}  // namespace krlog::analysis
