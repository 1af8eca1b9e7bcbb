#pragma once

#include <array>
#include <string>
#include <vector>

namespace krlog::analysis {

// A unit that one of the kept fault codes points at. Units found in the FRU
// table bring that row's texts along; the card itself brings what its INFO.txt
// told about it, and it alone has a share above zero (every other unit only
// appears in the notes). Each text is already cut to the width its report
// column gives it, by the FRU table's loader or by buildSuspectList.
struct SuspectUnit {
  int percent = 0;
  std::string code;
  std::string unitName;
  std::string auxText;  // kept from the FRU row; the report never prints it
  std::string busId;
  std::string serial;
  std::string noteText;
};

// In the order of the fault code list.
using SuspectList = std::vector<SuspectUnit>;

inline constexpr int kCoreCount = 18;

// Which of the note texts that the blame split and the notes look for turn up
// among the suspects; blame_share.cc holds the pattern behind each flag.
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

// For each core, whether its parity bit is among the event's error bits.
using EvlParity = std::array<bool, kCoreCount>;

}  // namespace krlog::analysis
