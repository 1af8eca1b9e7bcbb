#pragma once

#include <array>
#include <string>
#include <vector>


namespace krlog::analysis {

// What the report holds of one unit a kept fault code leads to: the texts of
// its FRU table row, or, for the card itself, what INFO.txt says of the card.
// Only the card carries a likelihood; the other units show up in the notes.
// The texts come already cut to what the report's columns take (the FRU
// table's loader and buildSuspectList cut them).
struct SuspectUnit {
  int percent = 0;       // likelihood; above 0 for the card only
  std::string code;      // the FRU code, or "KR" for the card
  std::string unitName;  // the table's unit name, or the card's board name
  std::string auxText;   // carried from the table, printed nowhere
  std::string busId;     // the card's; empty for table units
  std::string serial;    // the card's board serial; empty for table units
  std::string noteText;  // the table row's note; the card's is the hidden marker
};

// In the order of the fault code list.
using SuspectList = std::vector<SuspectUnit>;

inline constexpr int kCoreCount = 18;

// What the suspects' note texts name, as far as the blame split and the
// notes ask: environment errors (cases 4, 5) and warnings (cases 2, 3), the
// four EIG162x bits with case 56 or 57, and each core's EIA?0A bit with case
// 4 or 5. The patterns are in blame_share.cc.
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

// Per core: whether the event set that core's parity error bit.
using EvlParity = std::array<bool, kCoreCount>;

}  // namespace krlog::analysis
