#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/platform/huge_page_allocator.h"

namespace krlog::analysis {

// A unit the report shows or speaks of. Only units with a positive percent
// (in practice the card) get a table row or a card line.
struct SuspectUnit {
  int percent = 0;
  std::string code;      // at most 16 characters
  std::string unitName;  // at most 28 characters
  std::string auxText;   // at most 26 characters, never shown
  std::string busId;     // at most 26 characters
  std::string serial;    // at most 13 characters
  std::string noteText;  // at most 300 characters
};

// In the order of the fault code list.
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
