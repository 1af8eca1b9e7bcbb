#pragma once

#include <array>
#include <string>

namespace krlog::analysis {

// A register of the "EIF" dump kept as text for the report's notes. Both texts
// stay empty when the dump does not hold the register.
struct EifRegister {
  std::string addressText;  // eight upper-case hexadecimal digits
  std::string valueText;    // sixteen upper-case hexadecimal digits
};

// The four EIF registers the notes read, in this order.
inline constexpr std::array<const char*, 4> kEifAddresses = {"805080F0", "805080F8", "805010D0",
                                                             "805010D8"};

}  // namespace krlog::analysis
