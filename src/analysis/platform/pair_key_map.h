#pragma once

// Map from a register bit (address, bit) to a small number, by open
// addressing. Built once per run for the definition table's bits and the
// event's error bits; never shrinks.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/platform/huge_page_allocator.h"

namespace krlog::analysis {

inline constexpr std::uint64_t pairKey(std::uint32_t address, std::uint8_t bit) {
  return (std::uint64_t{address} << 8) | bit;
}

class PairKeyMap {
 public:
  static constexpr std::int32_t kAbsent = -1;

  explicit PairKeyMap(std::size_t expectedKeys) {
    std::size_t slots = 16;
    while (slots < expectedKeys * 2) slots *= 2;
    resize(slots);
  }

  // The value stored for key; stores `value` first when the key is new.
  std::int32_t insert(std::uint64_t key, std::int32_t value) {
    if ((size_ + 1) * 2 > keys_.size()) grow();
    std::size_t slot = slotOf(key);
    while (keys_[slot] != kEmptyKey) {
      if (keys_[slot] == key) return values_[slot];
      slot = (slot + 1) & (keys_.size() - 1);
    }
    keys_[slot] = key;
    values_[slot] = value;
    ++size_;
    return value;
  }

  std::int32_t find(std::uint64_t key) const {
    for (std::size_t slot = slotOf(key); keys_[slot] != kEmptyKey;
         slot = (slot + 1) & (keys_.size() - 1)) {
      if (keys_[slot] == key) return values_[slot];
    }
    return kAbsent;
  }

  std::size_t size() const { return size_; }

 private:
  // Keys use 40 bits, so this value never occurs as a key.
  static constexpr std::uint64_t kEmptyKey = ~std::uint64_t{0};

  // The top bits of a multiplicative hash pick the slot.
  std::size_t slotOf(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift_);
  }

  void resize(std::size_t slots) {
    keys_.assign(slots, kEmptyKey);
    values_.assign(slots, kAbsent);
    shift_ = 64;
    for (std::size_t s = slots; s > 1; s /= 2) --shift_;
    size_ = 0;
  }

  void grow() {
    LargeVector<std::uint64_t> oldKeys = std::move(keys_);
    LargeVector<std::int32_t> oldValues = std::move(values_);
    resize(oldKeys.size() * 2);
    for (std::size_t i = 0; i < oldKeys.size(); ++i) {
      if (oldKeys[i] != kEmptyKey) insert(oldKeys[i], oldValues[i]);
    }
  }

  LargeVector<std::uint64_t> keys_;
  LargeVector<std::int32_t> values_;
  unsigned shift_ = 64;
  std::size_t size_ = 0;
};

}  // namespace krlog::analysis
