#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ecc_summary/ecc_row.h"
#include "ecc_summary/fault_type.h"
#include "ecc_summary/summary_arguments.h"

namespace krlog::ecc_summary {

inline constexpr int kCardCount = kHighestCardNumber + 1;

// The counts of one error location of a card's current chip.
struct LocationTally {
  std::size_t order = 0;   // 0 for the location of the newest row, then in order of first sight
  std::string latestDate;  // DATE of the location's newest row
  std::int64_t errorCount = 0;
  std::int64_t overflowSum = 0;
  std::int64_t maskSum = 0;
};

// A location's key split into its five texts.
struct LocationParts {
  std::string_view unit, blk, pos, adr, synd;
};
LocationParts splitLocation(std::string_view location);

// Every error location of one card's log of one fault type, uncapped, by the
// rule of the table: rows come newest first, and the first row of another
// chip (CPUID) than the newest row's closes the count for good. The totals
// are those the table shows; only the number of locations is not held to 16.
// Memory grows with the number of locations, not rows.
class CardTally {
 public:
  // Counts one row; false when the row belongs to another chip, after which
  // the tally takes no row any more.
  bool count(const EccRowView& row);

  std::int64_t totalErrors() const { return totalErrors_; }
  std::int64_t totalMask() const { return totalMask_; }
  const std::string& chip() const { return chip_; }
  const std::string& latestDate() const { return latestDate_; }
  std::size_t locationCount() const { return locations_.size(); }

  // Locations and their counts, newest first (by each one's newest row).
  std::vector<std::pair<std::string_view, const LocationTally*>> locations() const;
  // The location with the most rows; of several, the one seen newest. Null
  // before the first row.
  std::pair<std::string_view, const LocationTally*> busiestLocation() const;

 private:
  struct FingerprintHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return locationFingerprint(text); }
  };
  std::unordered_map<std::string, LocationTally, FingerprintHash, std::equal_to<>> locations_;
  std::string chip_;
  std::string latestDate_;
  std::int64_t totalErrors_ = 0;
  std::int64_t totalMask_ = 0;
  bool closed_ = false;
};

// One tally for every card and fault type the viewer can be asked for.
class FleetTally {
 public:
  CardTally& at(int card, const FaultType& faultType) {
    return tallies_[static_cast<std::size_t>(faultType.number - 1)][static_cast<std::size_t>(card)];
  }
  const CardTally& at(int card, const FaultType& faultType) const {
    return tallies_[static_cast<std::size_t>(faultType.number - 1)][static_cast<std::size_t>(card)];
  }

 private:
  std::array<std::array<CardTally, kCardCount>, kFaultTypes.size()> tallies_;
};

}  // namespace krlog::ecc_summary
