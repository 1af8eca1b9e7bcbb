/*
 * Defines the byte layout of a sealed file in both directions: encodeSignedPart builds everything
 * up to the signature, and parseSealedFile splits a complete file into views. Both use the same
 * offsets, so a layout change has to be made on both sides. The parser tests structure only;
 * whether the identifier, tag, key and signature are the right ones is for its caller to decide.
 */
#include "sealcheck/sealed_format.h"

#include <algorithm>
#include <cstring>

#include "common/little_endian.h"

namespace krlog::sealcheck {
namespace {

// Header field offsets.
constexpr std::size_t kVersionAt = 6;
constexpr std::size_t kAlgorithmAt = 8;
constexpr std::size_t kTagSizeAt = 10;
constexpr std::size_t kIdentifierAt = 12;
constexpr std::size_t kKeyIdAt = 16;
// This field takes 8 bytes, so the header ends at 24 + 8 = 32, which is kSealHeaderSize.
constexpr std::size_t kContentSizeAt = 24;

std::uint64_t readLittleEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
  return krlog::readLittleEndian(bytes.data() + at, width);
}

}  // namespace

ParsedSeal parseSealedFile(std::span<const std::uint8_t> bytes) {
  SealedView view;
  // std::equal reads as many bytes from the file as the magic has, so the length is tested first.
  if (bytes.size() < kSealMagic.size() || !std::equal(kSealMagic.begin(), kSealMagic.end(), bytes.begin())) {
    return Refusal::notSealed;
  }
  // The version occupies bytes 6 and 7, so 8 bytes are enough to read it. A 10-byte file of
  // version 2 is therefore unsupported rather than truncated.
  if (bytes.size() < kAlgorithmAt) return Refusal::truncated;
  // The version decides the rest of the layout, so it is checked first.
  SealHeader& header = view.header;
  header.version = static_cast<std::uint16_t>(readLittleEndian(bytes, kVersionAt, 2));
  if (header.version != kSealFormatVersion) return Refusal::unsupportedVersion;
  if (bytes.size() < kSealHeaderSize) return Refusal::truncated;
  header.algorithm = static_cast<std::uint16_t>(readLittleEndian(bytes, kAlgorithmAt, 2));
  const std::size_t tagSize = readLittleEndian(bytes, kTagSizeAt, 2);
  header.identifier = static_cast<std::uint32_t>(readLittleEndian(bytes, kIdentifierAt, 4));
  std::copy_n(bytes.begin() + kKeyIdAt, kKeyIdSize, header.keyId.begin());
  header.contentSize = readLittleEndian(bytes, kContentSizeAt, 8);
  if (header.algorithm != kAlgorithmEd25519) return Refusal::unsupportedAlgorithm;
  if (tagSize == 0 || tagSize > kMaxTagSize) return Refusal::badHeader;
  const std::size_t afterHeader = bytes.size() - kSealHeaderSize;
  // The tag size is at most 255 here, so the sum cannot overflow, and passing this test keeps the
  // subtraction below from wrapping.
  if (afterHeader < tagSize + kSignatureSize) return Refusal::truncated;
  const std::size_t contentRoom = afterHeader - tagSize - kSignatureSize;
  // The stated size is only compared, not added to anything, so a value near 2^64 cannot wrap. A
  // 109-byte file with an 8-byte tag has 109 - 32 - 8 - 64 = 5 bytes of room: a stated size of 6
  // is truncated, and 4 is trailing data.
  if (header.contentSize > contentRoom) return Refusal::truncated;
  if (header.contentSize < contentRoom) return Refusal::trailingData;
  const std::size_t signedSize = bytes.size() - kSignatureSize;
  view.tag = std::string_view(reinterpret_cast<const char*>(bytes.data() + kSealHeaderSize), tagSize);
  view.content = bytes.subspan(kSealHeaderSize + tagSize, contentRoom);
  view.signedPart = bytes.first(signedSize);
  view.signature = bytes.subspan(signedSize);
  return view;
}

std::vector<std::uint8_t> encodeSignedPart(std::uint32_t identifier, const KeyId& keyId,
                                           std::string_view tag,
                                           std::span<const std::uint8_t> content) {
  std::vector<std::uint8_t> out(kSealHeaderSize + tag.size() + content.size());
  std::uint8_t* header = out.data();
  std::copy(kSealMagic.begin(), kSealMagic.end(), header);
  writeLittleEndian(header + kVersionAt, kSealFormatVersion, 2);
  writeLittleEndian(header + kAlgorithmAt, kAlgorithmEd25519, 2);
  writeLittleEndian(header + kTagSizeAt, tag.size(), 2);
  writeLittleEndian(header + kIdentifierAt, identifier, 4);
  std::copy(keyId.begin(), keyId.end(), header + kKeyIdAt);
  writeLittleEndian(header + kContentSizeAt, content.size(), 8);
  std::copy(tag.begin(), tag.end(), out.begin() + kSealHeaderSize);
  // An empty span may carry a null pointer, which memcpy must not be given even for zero bytes.
  if (!content.empty()) {
    std::memcpy(out.data() + kSealHeaderSize + tag.size(), content.data(), content.size());
  }
  return out;
}

}  // namespace krlog::sealcheck
