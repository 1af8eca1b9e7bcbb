/*
 * Counts rows, fed newest first, into one map entry per distinct location text, and reads them
 * back by order of first sight or by highest count. The first row fixes the chip and the latest
 * date; the first row of another chip ends the counting.
 */
#include "ecc_summary/card_tally.h"

#include <algorithm>

namespace krlog::ecc_summary {

LocationParts splitLocation(std::string_view location) {
  std::array<std::string_view, 5> parts{};
  std::size_t start = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::size_t comma = i + 1 < parts.size() ? location.find(',', start) : std::string_view::npos;
    const std::size_t end = comma == std::string_view::npos ? location.size() : comma;
    parts[i] = location.substr(std::min(start, location.size()), end - std::min(start, location.size()));
    // One past the end once the text runs out: "A,B" leaves start at 4 with size 3, where substr
    // would throw without the clamp to size.
    start = end + 1;
  }
  return LocationParts{parts[0], parts[1], parts[2], parts[3], parts[4]};
}

bool CardTally::count(const EccRowView& row) {
  if (closed_) return false;
  if (totalErrors_ == 0) {
    chip_ = row.cpuid;
    latestDate_ = row.date;
  } else if (!sameText(chip_, row.cpuid)) {
    closed_ = true;
    return false;
  }
  auto found = locations_.find(row.location);
  if (found == locations_.end()) {
    // The size is taken before the insert, so the first location gets order 0. Key and date are
    // copied because the row only views its line.
    found =
        locations_.emplace(std::string(row.location), LocationTally{locations_.size(), std::string(row.date)}).first;
  }
  LocationTally& location = found->second;
  ++location.errorCount;
  location.overflowSum += row.ovf;
  location.maskSum += row.mask;
  ++totalErrors_;
  totalMask_ += row.mask;
  return true;
}

std::vector<std::pair<std::string_view, const LocationTally*>> CardTally::locations() const {
  std::vector<std::pair<std::string_view, const LocationTally*>> list;
  list.reserve(locations_.size());
  for (const auto& [key, tally] : locations_) list.emplace_back(key, &tally);
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.second->order < b.second->order; });
  return list;
}

std::pair<std::string_view, const LocationTally*> CardTally::busiestLocation() const {
  std::pair<std::string_view, const LocationTally*> busiest{{}, nullptr};
  for (const auto& [key, tally] : locations_) {
    const LocationTally* best = busiest.second;
    // The map iterates in no fixed order, so equal counts must be settled by order.
    if (best == nullptr || tally.errorCount > best->errorCount ||
        (tally.errorCount == best->errorCount && tally.order < best->order)) {
      busiest = {key, &tally};
    }
  }
  return busiest;
}

}  // namespace krlog::ecc_summary
