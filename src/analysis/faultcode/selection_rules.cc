/*
 * Decides which register bits an ErrorCode selects. The constructor merges the table rows that
 * rowEnabledBy accepts into one entry per address and sorts them, so that selects can use a binary
 * search. A text that yields no code enables no row.
 */
#include "analysis/faultcode/selection_rules.h"

#include <algorithm>

namespace krlog::analysis {

bool rowEnabledBy(const SelectionRule& rule, std::string_view errorCode) {
  const auto code = parseErrorCode(errorCode);
  if (!code) return false;
  if (std::find(kWildcardCodes.begin(), kWildcardCodes.end(), *code) != kWildcardCodes.end()) {
    return true;
  }
  // Only codeCount entries are searched: the unused second slot holds 0 and would make code 00
  // match single-code rows.
  return std::find(rule.codes.begin(), rule.codes.begin() + rule.codeCount, *code) !=
         rule.codes.begin() + rule.codeCount;
}

SelectionFilter::SelectionFilter(std::string_view errorCode) {
  for (const SelectionRule& rule : SelectionRuleTable) {
    if (!rowEnabledBy(rule, errorCode)) continue;
    auto at = std::find_if(registers_.begin(), registers_.end(),
                           [&](const Register& r) { return r.address == rule.address; });
    if (at == registers_.end()) {
      registers_.push_back({rule.address, rule.bitSet});
    } else {
      // With "ff", the rows for 48, 49 and 4c merge at 0x80500318 into bits 0 to 25.
      at->bitSet |= rule.bitSet;
    }
  }
  std::sort(registers_.begin(), registers_.end(),
            [](const Register& a, const Register& b) { return a.address < b.address; });
  if (!registers_.empty()) {
    lowest_ = registers_.front().address;
    highest_ = registers_.back().address;
  }
}

bool SelectionFilter::selects(std::uint32_t address, std::uint8_t bit) const {
  // With no enabled row the range stays 1 to 0, which turns down every address.
  if (address < lowest_ || address > highest_) return false;
  auto at = std::lower_bound(registers_.begin(), registers_.end(), address,
                             [](const Register& r, std::uint32_t a) { return r.address < a; });
  return at != registers_.end() && at->address == address && bit < 64 &&
         ((at->bitSet >> bit) & 1U) != 0;
}

}  // namespace krlog::analysis
