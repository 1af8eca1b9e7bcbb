#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ecc_summary/ecc_row.h"

namespace krlog::ecc_summary {

inline constexpr std::size_t kMaxSummaryEntries = 16;

// One error location (UNIT, BLK, POS, ADR and SYND, compared exactly): its
// newest row and the counts of all its rows.
struct SummaryEntry {
  EccRow latest;
  std::int64_t errorCount = 0;
  std::int64_t overflowSum = 0;
  std::int64_t maskSum = 0;
};

// The counts of one card's log of one fault type. Sums are kept in 64 bits
// so that a long-lived log cannot wrap them round to negative figures.
struct Summary {
  std::vector<SummaryEntry> entries;  // in order of creation, at most 16
  // locationFingerprint() of each entry's location, in entry order: the
  // search for a row's entry walks these few words, not the entries.
  std::vector<std::uint64_t> fingerprints;
  std::int64_t totalErrors = 0;
  std::int64_t totalMask = 0;
};

// Counts one row; rows are given newest first. The newest row fixes the chip
// (CPUID) that is summarised: a row of another chip is not counted and the
// result is false, which ends the scan, since everything older was logged
// before the chip changed. A row of a location without an entry opens one
// while there are fewer than 16; otherwise it counts only in the totals.
bool countRow(Summary& summary, const EccRowView& row);

}  // namespace krlog::ecc_summary
