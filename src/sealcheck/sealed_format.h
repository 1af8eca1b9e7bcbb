#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "sealcheck/refusal.h"

namespace krlog::sealcheck {

// Layout of a sealed file (docs/sealed-file-format.md): a 32-byte header,
// the tag, the content, and a 64-byte Ed25519 signature over everything
// before it. Integers are little-endian.
inline constexpr std::array<std::uint8_t, 6> kSealMagic = {'K', 'R', 'S', 'E', 'A', 'L'};
inline constexpr std::uint16_t kSealFormatVersion = 1;
inline constexpr std::uint16_t kAlgorithmEd25519 = 1;
inline constexpr std::size_t kSealHeaderSize = 32;
inline constexpr std::size_t kSignatureSize = 64;
inline constexpr std::size_t kKeyIdSize = 8;
inline constexpr std::size_t kMaxTagSize = 255;
// Largest sealed file a reader accepts; tables are a few megabytes at most.
inline constexpr std::size_t kMaxSealedFileSize = std::size_t{256} << 20;

using KeyId = std::array<std::uint8_t, kKeyIdSize>;

struct SealHeader {
  std::uint16_t version = kSealFormatVersion;
  std::uint16_t algorithm = kAlgorithmEd25519;
  std::uint32_t identifier = 0;
  KeyId keyId{};
  std::uint64_t contentSize = 0;
};

// A parsed sealed file; every span points into the parsed bytes.
struct SealedView {
  SealHeader header;
  std::string_view tag;
  std::span<const std::uint8_t> content;
  std::span<const std::uint8_t> signedPart;  // header, tag and content
  std::span<const std::uint8_t> signature;
};

// A sealed file taken apart, or why it is not one.
using ParsedSeal = Result<SealedView, Refusal>;

// Takes a sealed file apart without checking the signature.
ParsedSeal parseSealedFile(std::span<const std::uint8_t> bytes);

// The signed part of a sealed file: header, tag and content. The tag must
// hold 1 to kMaxTagSize bytes; the caller checks that.
std::vector<std::uint8_t> encodeSignedPart(std::uint32_t identifier, const KeyId& keyId,
                                           std::string_view tag,
                                           std::span<const std::uint8_t> content);

}  // namespace krlog::sealcheck
