#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "ecc_record/decoding/register_value.h"

namespace krlog::ecc_record {

// What the decoders read registers through: rd(address) is the register at
// address, however the registers are held. Whoever builds the reader decides
// what a register that is not there reads as and what is noted about it.
class RegisterReader {
 public:
  using Lookup = std::function<RegisterValue(std::uint32_t address)>;

  explicit RegisterReader(Lookup lookup) : lookup_(std::move(lookup)) {}
  RegisterValue operator()(std::uint32_t address) const { return lookup_(address); }

 private:
  Lookup lookup_;
};

}  // namespace krlog::ecc_record
