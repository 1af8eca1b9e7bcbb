#pragma once

// The distinct items of a sequence, each once, in the order first seen. It
// exists for speed: a hash set beside a vector does the same.
//
// The items mostly arrive in rising order of their key (a dump lists its
// registers by rising address), and while they do, an item is known to be new
// without any look-up. The items up to the first one out of order stay sorted
// and are searched by halving; only those after it go into a hash table, which
// therefore stays small.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "analysis/platform/pair_key_map.h"

namespace krlog::analysis {

// `keyOf(item)` is a 40-bit key, as pairKey makes.
template <typename Item, auto keyOf>
class FirstSeenList {
 public:
  // Whether no item with the key of `item` is in the list.
  bool isNew(const Item& item) const {
    const std::uint64_t key = keyOf(item);
    if (stillRising(key)) return true;
    const auto sortedEnd = items_.begin() + static_cast<std::ptrdiff_t>(sortedCount_);
    const auto found = std::lower_bound(items_.begin(), sortedEnd, key,
                                        [](const Item& kept, std::uint64_t wanted) { return keyOf(kept) < wanted; });
    if (found != sortedEnd && keyOf(*found) == key) return false;
    return later_.find(key) == PairKeyMap::kAbsent;
  }

  // Appends `item`, which must be new.
  void append(const Item& item) {
    const std::uint64_t key = keyOf(item);
    if (stillRising(key)) {
      ++sortedCount_;
    } else {
      later_.insert(key, 0);
    }
    items_.push_back(item);
  }

  std::size_t size() const { return items_.size(); }
  std::vector<Item> take() { return std::move(items_); }

 private:
  bool stillRising(std::uint64_t key) const {
    return sortedCount_ == items_.size() && (items_.empty() || keyOf(items_.back()) < key);
  }

  std::vector<Item> items_;
  std::size_t sortedCount_ = 0;  // the items before the first one out of order
  PairKeyMap later_{0};          // the keys of the items after them
};

}  // namespace krlog::analysis
