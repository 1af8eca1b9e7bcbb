#pragma once

// Map from a register bit (address, bit) to a small number, by open
// addressing. Built once per run for the definition table's bits and the
// event's error bits; never shrinks.

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace krlog::analysis {

inline constexpr std::uint64_t pairKey(std::uint32_t address, std::uint8_t bit) {
  return (std::uint64_t{address} << 8) | bit;
}

class PairKeyMap {
 public:
  static constexpr std::int32_t kAbsent = -1;
  // A slot holds the key (40 bits) above the value, so that twice as many
  // slots fit a cache line as with the two apart.
  static constexpr int kValueBits = 24;
  // Values are below this, so that no slot fills every bit. A definition
  // table has fewer distinct bits: the reader hands out at most 256 MiB of
  // table, and a line takes 18 bytes.
  static constexpr std::int32_t kValueLimit = (1 << kValueBits) - 1;

  explicit PairKeyMap(std::size_t expectedKeys) {
    std::size_t slots = 16;
    while (slots < expectedKeys * 2) slots *= 2;
    resize(slots);
  }

  // The value stored for key; stores `value` first when the key is new.
  // Throws std::bad_alloc for a value outside [0, kValueLimit).
  std::int32_t insert(std::uint64_t key, std::int32_t value) {
    if (value < 0 || value >= kValueLimit) throw std::bad_alloc();
    if ((size_ + 1) * 2 > slots_.size()) grow();
    std::uint64_t& slot = slots_[slotOf(key)];
    if (slot == kEmptySlot) {
      slot = key << kValueBits | static_cast<std::uint64_t>(value);
      ++size_;
    }
    return valueOf(slot);
  }

  std::int32_t find(std::uint64_t key) const {
    const std::uint64_t slot = slots_[slotOf(key)];
    return slot == kEmptySlot ? kAbsent : valueOf(slot);
  }

  std::size_t size() const { return size_; }

 private:
  static constexpr std::uint64_t kEmptySlot = ~std::uint64_t{0};

  static std::int32_t valueOf(std::uint64_t slot) {
    return static_cast<std::int32_t>(slot & ((std::uint64_t{1} << kValueBits) - 1));
  }

  // The slot that holds `key`, or the free slot where it would go. The top
  // bits of a multiplicative hash pick the first slot tried.
  std::size_t slotOf(std::uint64_t key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift_);
    while (slots_[at] != kEmptySlot && slots_[at] >> kValueBits != key) at = (at + 1) & mask;
    return at;
  }

  void resize(std::size_t slots) {
    slots_.assign(slots, kEmptySlot);
    shift_ = 64;
    for (std::size_t s = slots; s > 1; s /= 2) --shift_;
    size_ = 0;
  }

  void grow() {
    std::vector<std::uint64_t> old = std::move(slots_);
    const std::size_t count = size_;
    resize(old.size() * 2);
    for (std::uint64_t slot : old) {
      if (slot != kEmptySlot) slots_[slotOf(slot >> kValueBits)] = slot;
    }
    size_ = count;
  }

  std::vector<std::uint64_t> slots_;
  unsigned shift_ = 64;
  std::size_t size_ = 0;
};

}  // namespace krlog::analysis
