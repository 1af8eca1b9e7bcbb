/*
 * Packs and unpacks the sealed file layout without judging identifier, tag, key or signature.
 * Parsing goes from the magic to the version, the fixed header and then the sizes, and each step
 * proves that the bytes the next one reads are there. The sizes must account for the file exactly,
 * and the views are set only after that. Encoding stops before the signature, which the caller
 * appends.
 */
#include "sealcheck/sealed_format.h"

#include <algorithm>
#include <cstring>

namespace krlog::sealcheck {
namespace {

// Header field offsets.
constexpr std::size_t kVersionAt = 6;
constexpr std::size_t kAlgorithmAt = 8;
constexpr std::size_t kTagSizeAt = 10;
constexpr std::size_t kIdentifierAt = 12;
constexpr std::size_t kKeyIdAt = 16;
// This field is eight bytes wide, so the header ends at 24 + 8 = 32, which is kSealHeaderSize.
constexpr std::size_t kContentSizeAt = 24;

std::uint64_t readLittleEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
  std::uint64_t value = 0;
  // Starts at the last, most significant byte. Bytes 0x2C 0x01 give 0x01, then 0x01 * 256 + 0x2C =
  // 300. The caller makes sure that at + width lies within `bytes`.
  for (std::size_t i = width; i-- > 0;) {
    value = (value << 8) | bytes[at + i];
  }
  return value;
}

void writeLittleEndian(std::uint8_t* out, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    out[i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

}  // namespace

ParsedSeal parseSealedFile(std::span<const std::uint8_t> bytes) {
  ParsedSeal parsed;
  if (bytes.size() < kSealMagic.size() || !std::equal(kSealMagic.begin(), kSealMagic.end(), bytes.begin())) {
    parsed.refusal = Refusal::notSealed;
    return parsed;
  }
  // The version ends where the algorithm begins, so 8 bytes are enough to read it.
  if (bytes.size() < kAlgorithmAt) {
    parsed.refusal = Refusal::truncated;
    return parsed;
  }
  // The version decides the rest of the layout, so it is checked first.
  SealHeader& header = parsed.view.header;
  header.version = static_cast<std::uint16_t>(readLittleEndian(bytes, kVersionAt, 2));
  if (header.version != kSealFormatVersion) {
    parsed.refusal = Refusal::unsupportedVersion;
    return parsed;
  }
  // Comes after the version check, so a short file of another version is reported as unsupported
  // and not as truncated.
  if (bytes.size() < kSealHeaderSize) {
    parsed.refusal = Refusal::truncated;
    return parsed;
  }
  header.algorithm = static_cast<std::uint16_t>(readLittleEndian(bytes, kAlgorithmAt, 2));
  const std::size_t tagSize = readLittleEndian(bytes, kTagSizeAt, 2);
  header.identifier = static_cast<std::uint32_t>(readLittleEndian(bytes, kIdentifierAt, 4));
  std::copy_n(bytes.begin() + kKeyIdAt, kKeyIdSize, header.keyId.begin());
  header.contentSize = readLittleEndian(bytes, kContentSizeAt, 8);
  if (header.algorithm != kAlgorithmEd25519) {
    parsed.refusal = Refusal::unsupportedAlgorithm;
    return parsed;
  }
  if (tagSize == 0 || tagSize > kMaxTagSize) {
    parsed.refusal = Refusal::badHeader;
    return parsed;
  }
  const std::size_t afterHeader = bytes.size() - kSealHeaderSize;
  // The sum cannot overflow, as tagSize is at most 255 here.
  if (afterHeader < tagSize + kSignatureSize) {
    parsed.refusal = Refusal::truncated;
    return parsed;
  }
  // With an 8-byte tag and 5 bytes of content the file has 109 bytes: 109 - 32 = 77 after the
  // header, and 77 - 8 - 64 = 5 are left for content.
  const std::size_t contentRoom = afterHeader - tagSize - kSignatureSize;
  // The stored size is compared with the room and never added to anything, so a value near 2^64
  // cannot wrap around.
  if (header.contentSize > contentRoom) {
    parsed.refusal = Refusal::truncated;
    return parsed;
  }
  if (header.contentSize < contentRoom) {
    parsed.refusal = Refusal::trailingData;
    return parsed;
  }
  const std::size_t signedSize = bytes.size() - kSignatureSize;
  // The views borrow the caller's buffer and are valid only as long as it is.
  parsed.view.tag = std::string_view(reinterpret_cast<const char*>(bytes.data() + kSealHeaderSize), tagSize);
  parsed.view.content = bytes.subspan(kSealHeaderSize + tagSize, contentRoom);
  parsed.view.signedPart = bytes.first(signedSize);
  parsed.view.signature = bytes.subspan(signedSize);
  return parsed;
}

std::vector<std::uint8_t> encodeSignedPart(std::uint32_t identifier, const KeyId& keyId,
                                           std::string_view tag,
                                           std::span<const std::uint8_t> content) {
  std::vector<std::uint8_t> out(kSealHeaderSize + tag.size() + content.size());
  std::uint8_t* header = out.data();
  std::copy(kSealMagic.begin(), kSealMagic.end(), header);
  writeLittleEndian(header + kVersionAt, kSealFormatVersion, 2);
  writeLittleEndian(header + kAlgorithmAt, kAlgorithmEd25519, 2);
  // Two bytes hold the tag size, so a longer tag would be cut without notice; sealContent checks
  // the limit first.
  writeLittleEndian(header + kTagSizeAt, tag.size(), 2);
  writeLittleEndian(header + kIdentifierAt, identifier, 4);
  std::copy(keyId.begin(), keyId.end(), header + kKeyIdAt);
  writeLittleEndian(header + kContentSizeAt, content.size(), 8);
  std::copy(tag.begin(), tag.end(), out.begin() + kSealHeaderSize);
  // An empty span may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!content.empty()) {
    std::memcpy(out.data() + kSealHeaderSize + tag.size(), content.data(), content.size());
  }
  return out;
}

}  // namespace krlog::sealcheck
