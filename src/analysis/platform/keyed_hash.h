#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace krlog::analysis {

// A 64-bit hash under a random key of its own, so that texts from outside
// cannot be chosen to collide.
class KeyedHash {
 public:
  KeyedHash();
  std::uint64_t operator()(std::string_view text) const;

 private:
  std::array<unsigned char, 16> key_;
};

}  // namespace krlog::analysis
