#include "analysis/platform/keyed_hash.h"

#include <cstdlib>
#include <cstring>

#include <sodium.h>

namespace krlog::analysis {

static_assert(sizeof(std::array<unsigned char, 16>) == crypto_shorthash_KEYBYTES);

KeyedHash::KeyedHash() {
  // Safe to call more than once; fails only where the system gives no
  // random numbers, where nothing here can go on.
  if (sodium_init() < 0) std::abort();
  randombytes_buf(key_.data(), key_.size());
}

std::uint64_t KeyedHash::operator()(std::string_view text) const {
  unsigned char out[crypto_shorthash_BYTES];
  crypto_shorthash(out, reinterpret_cast<const unsigned char*>(text.data()), text.size(), key_.data());
  std::uint64_t hash = 0;
  std::memcpy(&hash, out, sizeof hash);
  return hash;
}

}  // namespace krlog::analysis
