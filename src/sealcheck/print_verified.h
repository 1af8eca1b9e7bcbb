#pragma once

#include <cstdint>

namespace krlog::sealcheck {

// Reads the trusted key at `keyPath` and the sealed file at `path` once
// each, verifies the file, and only then writes its content to `outFd`.
// A refusal writes one line "sealcheck: WHAT: REASON" to `errFd` and nothing
// to `outFd`. Returns true when the content was written in full.
bool printVerifiedFile(std::uint32_t identifier, const char* tag, const char* path, const char* keyPath,
                       int outFd, int errFd);

}  // namespace krlog::sealcheck
