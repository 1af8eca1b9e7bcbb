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
    if ((size_ + 1) * 2 > slots_.size()) grow();
    Slot& slot = slots_[slotOf(key)];
    if (slot.key == kEmptyKey) {
      slot = {key, value};
      ++size_;
    }
    return slot.value;
  }

  std::int32_t find(std::uint64_t key) const {
    const Slot& slot = slots_[slotOf(key)];
    return slot.key == key ? slot.value : kAbsent;
  }

  std::size_t size() const { return size_; }

 private:
  // Keys use 40 bits, so this value never occurs as a key.
  static constexpr std::uint64_t kEmptyKey = ~std::uint64_t{0};

  // Key and value side by side: a probe reads one cache line.
  struct Slot {
    std::uint64_t key;
    std::int32_t value;
  };

  // The slot that holds `key`, or the free slot where it would go. The top
  // bits of a multiplicative hash pick the first slot tried.
  std::size_t slotOf(std::uint64_t key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift_);
    while (slots_[at].key != kEmptyKey && slots_[at].key != key) at = (at + 1) & mask;
    return at;
  }

  void resize(std::size_t slots) {
    slots_.assign(slots, Slot{kEmptyKey, kAbsent});
    shift_ = 64;
    for (std::size_t s = slots; s > 1; s /= 2) --shift_;
    size_ = 0;
  }

  void grow() {
    LargeVector<Slot> old = std::move(slots_);
    const std::size_t count = size_;
    resize(old.size() * 2);
    for (const Slot& slot : old) {
      if (slot.key != kEmptyKey) slots_[slotOf(slot.key)] = slot;
    }
    size_ = count;
  }

  LargeVector<Slot> slots_;
  unsigned shift_ = 64;
  std::size_t size_ = 0;
};

}  // namespace krlog::analysis
