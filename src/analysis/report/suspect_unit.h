#pragma once

#include <array>
#include <string>
#include <vector>

namespace krlog::analysis {

// What the analyser knows of one suspected unit. Most come from a FRU table
// row looked up by a fault code's unit code; one stands for the card itself,
// described by its INFO.txt, and only that one carries a percent. The rest
// exist for the note section. Texts arrive trimmed to their report columns
// (the FRU loader and buildSuspectList do the trimming).
struct SuspectUnit {
  int percent = 0;
  std::string code;
  std::string unitName;
  std::string auxText;  // carried along with the row; no renderer reads it
  std::string busId;
  std::string serial;
  std::string noteText;
};

// One unit per fault code, following the fault code list.
using SuspectList = std::vector<SuspectUnit>;

inline constexpr int kCoreCount = 18;

// Raised when some suspect's note text matches one of the patterns in
// blame_share.cc; the blame split and the note section read them.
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

// Per core: does the error-bit list hold that core's vector parity bit?
using EvlParity = std::array<bool, kCoreCount>;

}  // namespace krlog::analysis
