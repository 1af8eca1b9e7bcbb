#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "sealcheck/refusal.h"
#include "sealcheck/seal_key.h"

namespace krlog::sealcheck {

// Makes the library's crypto ready; call once before sealing or verifying.
// False when the system cannot provide it.
bool initialiseCrypto();

// A whole sealed file for `content`, bound to `identifier` and `tag`. Empty
// when the tag is empty or longer than kMaxTagSize.
std::optional<std::vector<std::uint8_t>> sealContent(const SecretKey& key, std::uint32_t identifier,
                                                     std::string_view tag,
                                                     std::span<const std::uint8_t> content);

// The content of an accepted sealed file (into the checked bytes), or why it
// was refused.
using Verdict = Result<std::span<const std::uint8_t>, Refusal>;

// Checks a whole sealed file against the identifier, tag and trusted key it
// must carry. The content is handed out only when every check passes.
Verdict verifySealed(std::span<const std::uint8_t> sealed, std::uint32_t identifier,
                     std::string_view tag, const PublicKey& trustedKey);

}  // namespace krlog::sealcheck
