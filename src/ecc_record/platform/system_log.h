#pragma once

#include <string_view>

namespace krlog::ecc_record {

// Sends one message to the system log under the program's name, facility
// daemon, priority warning.
void sendSystemWarning(std::string_view text);

}  // namespace krlog::ecc_record
