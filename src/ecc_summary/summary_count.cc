/*
 * Folds log rows into a Summary one at a time: a row ends the scan, joins its location's entry,
 * opens a new one or adds to the totals alone.
 */
#include "ecc_summary/summary_count.h"

namespace krlog::ecc_summary {

bool countRow(Summary& summary, const EccRowView& row) {
  if (!summary.entries.empty() && !sameText(summary.entries.front().latest.cpuid, row.cpuid)) return false;

  const std::uint64_t fingerprint = locationFingerprint(row.location);
  SummaryEntry* entry = nullptr;
  for (std::size_t i = 0; i < summary.fingerprints.size(); ++i) {
    // Different locations can share a fingerprint, so the text has the last word.
    if (summary.fingerprints[i] == fingerprint && sameText(summary.entries[i].latest.location, row.location)) {
      entry = &summary.entries[i];
      break;
    }
  }
  if (entry != nullptr) {
    ++entry->errorCount;
    entry->overflowSum += row.ovf;
    entry->maskSum += row.mask;
  } else if (summary.entries.size() < kMaxSummaryEntries) {
    summary.entries.push_back(SummaryEntry{toOwnedRow(row), 1, row.ovf, row.mask});
    // Must accompany each new entry, since both vectors are searched by one index.
    summary.fingerprints.push_back(fingerprint);
  }
  ++summary.totalErrors;
  summary.totalMask += row.mask;
  return true;
}

}  // namespace krlog::ecc_summary
