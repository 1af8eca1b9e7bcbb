/*
 * Tests the layout code alone, without keys or crypto. Files are built with encodeSignedPart and
 * given filler bytes in place of a signature, which the parser accepts because it does not check
 * signatures. Besides the round trip, the header is compared with literal bytes, so a mistake made
 * alike in encoder and parser still shows. Further tests shorten, patch or extend a good file and
 * expect the exact refusal.
 */
#include "sealcheck/sealed_format.h"

#include <gtest/gtest.h>

#include <string>

namespace krlog::sealcheck {
namespace {

// Folds both outcomes into one value, so that a wrongly accepted file shows up as `none` in a
// comparison.
Refusal refusalOf(const ParsedSeal& parsed) { return parsed.ok() ? Refusal::none : parsed.failure(); }

constexpr KeyId kKeyId = {1, 2, 3, 4, 5, 6, 7, 8};

std::vector<std::uint8_t> sealedWithBlankSignature(std::string_view tag, std::string_view content) {
  std::vector<std::uint8_t> file = encodeSignedPart(
      0x4B523301, kKeyId, tag, {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()});
  file.resize(file.size() + kSignatureSize, 0xAA);
  return file;
}

TEST(SealedFormat, ParsesWhatWasEncoded) {
  const std::vector<std::uint8_t> file = sealedWithBlankSignature("BID_FILE", "a b c\n1 2 3\n");
  const ParsedSeal parsed = parseSealedFile(file);
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed.value().header.version, kSealFormatVersion);
  EXPECT_EQ(parsed.value().header.identifier, 0x4B523301u);
  EXPECT_EQ(parsed.value().header.keyId, kKeyId);
  EXPECT_EQ(parsed.value().tag, "BID_FILE");
  EXPECT_EQ(std::string(parsed.value().content.begin(), parsed.value().content.end()), "a b c\n1 2 3\n");
  EXPECT_EQ(parsed.value().signedPart.size(), file.size() - kSignatureSize);
  EXPECT_EQ(parsed.value().signature.size(), kSignatureSize);
  // The content ends in a newline, so a split one byte too early would show 0x0A here instead of
  // the filler.
  EXPECT_EQ(parsed.value().signature[0], 0xAA);
}

TEST(SealedFormat, HeaderIsLittleEndianAtFixedOffsets) {
  const std::vector<std::uint8_t> file = sealedWithBlankSignature("T", "xy");
  const std::vector<std::uint8_t> header(file.begin(), file.begin() + kSealHeaderSize);
  // The identifier 0x4B523301 is stored lowest byte first, as 01 33 52 4B. The tag size 1 and the
  // content size 2 differ, so a mix-up of the two fields would show.
  const std::vector<std::uint8_t> expected = {'K', 'R', 'S', 'E', 'A', 'L', 1, 0,  // magic, version
                                              1, 0, 1, 0,                          // algorithm, tag size
                                              0x01, 0x33, 0x52, 0x4B,              // identifier
                                              1, 2, 3, 4, 5, 6, 7, 8,              // key id
                                              2, 0, 0, 0, 0, 0, 0, 0};             // content size
  EXPECT_EQ(header, expected);
  EXPECT_EQ(file[kSealHeaderSize], 'T');
}

TEST(SealedFormat, EmptyContentIsAllowed) {
  // The file is a temporary that is gone after this statement, so only the size of the content may
  // be looked at below, not its bytes.
  const ParsedSeal parsed = parseSealedFile(sealedWithBlankSignature("BID_FILE", ""));
  ASSERT_TRUE(parsed.ok());
  EXPECT_TRUE(parsed.value().content.empty());
}

TEST(SealedFormat, EveryShorterPrefixIsRefused) {
  const std::vector<std::uint8_t> file = sealedWithBlankSignature("BID_FILE", "row 1\nrow 2\n");
  for (std::size_t size = 0; size < file.size(); ++size) {
    const Refusal refusal = refusalOf(parseSealedFile(std::span(file).first(size)));
    // The whole file has 32 + 8 + 12 + 64 = 116 bytes. Prefixes of 0 to 5 bytes lack a complete
    // magic, and those of 6 to 115 must be reported as truncated.
    const Refusal expected = size < kSealMagic.size() ? Refusal::notSealed : Refusal::truncated;
    EXPECT_EQ(refusal, expected) << "prefix of " << size << " bytes";
  }
}

TEST(SealedFormat, RefusesMalformedHeaders) {
  struct Case {
    const char* name;
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
    Refusal expected;
  };
  // The base file has 32 + 8 + 5 + 64 = 109 bytes. The bytes {0, 1} mean a tag size of 256, one
  // above the limit. A tag size of 200 is allowed in itself, but with the signature it needs 264
  // bytes where only 77 follow the header.
  const Case cases[] = {
      {"wrong magic", 0, {'X'}, Refusal::notSealed},
      {"newer version", 6, {2, 0}, Refusal::unsupportedVersion},
      {"version zero", 6, {0, 0}, Refusal::unsupportedVersion},
      {"unknown algorithm", 8, {2, 0}, Refusal::unsupportedAlgorithm},
      {"empty tag", 10, {0, 0}, Refusal::badHeader},
      {"tag longer than allowed", 10, {0, 1}, Refusal::badHeader},
      {"tag size beyond the file", 10, {200, 0}, Refusal::truncated},
      {"content size beyond the file", 24, {0xff, 0, 0, 0, 0, 0, 0, 0}, Refusal::truncated},
      {"content size near 2^64", 24, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, Refusal::truncated},
      {"content size short of the file", 24, {1, 0, 0, 0, 0, 0, 0, 0}, Refusal::trailingData},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> file = sealedWithBlankSignature("BID_FILE", "line\n");
    std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(c.offset));
    EXPECT_EQ(refusalOf(parseSealedFile(file)), c.expected) << c.name;
  }
}

TEST(SealedFormat, RefusesBytesAfterTheSignature) {
  std::vector<std::uint8_t> file = sealedWithBlankSignature("BID_FILE", "line\n");
  // The header still states 5 bytes of content while the room for it grows to 6.
  file.push_back('\n');
  EXPECT_EQ(refusalOf(parseSealedFile(file)), Refusal::trailingData);
}

}  // namespace
}  // namespace krlog::sealcheck
