#include "ecc_summary/summary_count.h"

#include <algorithm>

namespace krlog::ecc_summary {

namespace {

bool sameLocation(const EccRow& entryRow, const EccRowView& row) {
  return entryRow.unit == row.unit && entryRow.blk == row.blk && entryRow.pos == row.pos &&
         entryRow.adr == row.adr && entryRow.synd == row.synd;
}

}  // namespace

bool countRow(Summary& summary, const EccRowView& row) {
  if (!summary.entries.empty() && summary.entries.front().latest.cpuid != row.cpuid) return false;

  auto entry = std::find_if(summary.entries.begin(), summary.entries.end(),
                            [&row](const SummaryEntry& e) { return sameLocation(e.latest, row); });
  if (entry != summary.entries.end()) {
    ++entry->errorCount;
    entry->overflowSum += row.ovf;
    entry->maskSum += row.mask;
  } else if (summary.entries.size() < kMaxSummaryEntries) {
    summary.entries.push_back(SummaryEntry{toOwnedRow(row), 1, row.ovf, row.mask});
  }
  ++summary.totalErrors;
  summary.totalMask += row.mask;
  return true;
}

}  // namespace krlog::ecc_summary
