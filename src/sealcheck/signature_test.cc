/*
 * Tests sealing and verifying together: seal() makes a file with the fixture's secret key, and
 * verify() checks it against the fixture's identifier, tag and public key. Sealing with other
 * arguments gives a properly signed file with the wrong label, while patching finished bytes puts
 * the signature itself to the test. verifySealed compares the labels before the signature, so the
 * expected reason tells which check refused the file.
 */
#include "sealcheck/signature.h"

#include <gtest/gtest.h>

#include <string>

#include "sealcheck/file_io.h"
#include "sealcheck/sealed_format.h"

namespace krlog::sealcheck {
namespace {

constexpr std::uint32_t kIdentifier = 0x4B523301;
constexpr std::string_view kTag = "BID_FILE";
constexpr std::string_view kTable =
    "# code:r:unit:aux:note\n"
    "fruKR:0:KR card:-:Replace the card\n"
    "V3SPZ01:0:CORE03:-:Scalar processor\n";

class SignatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(initialiseCrypto());
    generateKeyPair(secretKey_);
    publicKey_ = publicKeyOf(secretKey_);
  }

  std::vector<std::uint8_t> seal(std::uint32_t identifier, std::string_view tag, std::string_view content) {
    std::optional<std::vector<std::uint8_t>> sealed = sealContent(secretKey_, identifier, tag, textBytes(content));
    EXPECT_TRUE(sealed.has_value());
    // EXPECT_TRUE does not stop the test, so a failed seal becomes an empty vector, which verify()
    // reports as notSealed.
    return sealed.value_or(std::vector<std::uint8_t>{});
  }

  Refusal verify(const std::vector<std::uint8_t>& sealed) {
    const Verdict verdict = verifySealed(sealed, kIdentifier, kTag, publicKey_);
    return verdict.ok() ? Refusal::none : verdict.failure();
  }

  SecretKey secretKey_;
  PublicKey publicKey_;
};

TEST_F(SignatureTest, AcceptsItsOwnSealAndHandsOutTheContentUnchanged) {
  // The verdict's content points into this vector, so it has to stay alive until the comparison is
  // done.
  const std::vector<std::uint8_t> sealed = seal(kIdentifier, kTag, kTable);
  const Verdict verdict = verifySealed(sealed, kIdentifier, kTag, publicKey_);
  ASSERT_TRUE(verdict.ok());
  EXPECT_EQ(bytesText(verdict.value()), kTable);
}

TEST_F(SignatureTest, RefusesSealsMadeForAnotherIdentifierTagOrKey) {
  SecretKey otherKey;
  generateKeyPair(otherKey);
  std::optional<std::vector<std::uint8_t>> foreign = sealContent(otherKey, kIdentifier, kTag, textBytes(kTable));
  ASSERT_TRUE(foreign.has_value());

  EXPECT_EQ(verify(seal(0x4B523302, kTag, kTable)), Refusal::wrongIdentifier);
  // One tag has the right length and a different last letter, the other only adds a character, so
  // the comparison must cover both bytes and length.
  EXPECT_EQ(verify(seal(kIdentifier, "BID_FILF", kTable)), Refusal::wrongTag);
  EXPECT_EQ(verify(seal(kIdentifier, "BID_FILE_", kTable)), Refusal::wrongTag);
  EXPECT_EQ(verify(*foreign), Refusal::wrongKey);
}

// Relabelling a seal in place must break the signature: identifier, tag and
// key id are all signed.
TEST_F(SignatureTest, RefusesRelabelledHeaders) {
  std::vector<std::uint8_t> forOtherId = seal(0x4B523302, kTag, kTable);
  // Bytes 12 to 15 change from 02 33 52 4B to 01 33 52 4B, which reads as kIdentifier, so the
  // identifier check passes and the signature has to catch the change.
  forOtherId[12] = 0x01;  // identifier, low byte
  EXPECT_EQ(verify(forOtherId), Refusal::badSignature);

  std::vector<std::uint8_t> forOtherTag = seal(kIdentifier, "BID_FILF", kTable);
  // The tag follows the header directly; turning its eighth byte from 'F' into 'E' makes it read
  // "BID_FILE".
  forOtherTag[kSealHeaderSize + 7] = 'E';
  EXPECT_EQ(verify(forOtherTag), Refusal::badSignature);

  SecretKey otherKey;
  generateKeyPair(otherKey);
  std::vector<std::uint8_t> foreign = *sealContent(otherKey, kIdentifier, kTag, textBytes(kTable));
  const KeyId trustedId = keyIdOf(publicKey_);
  // Bytes 16 to 23 hold the key id. With the trusted id copied in, the key check passes, and what
  // fails is the signature made by the other key.
  std::copy(trustedId.begin(), trustedId.end(), foreign.begin() + 16);
  EXPECT_EQ(verify(foreign), Refusal::badSignature);
}

TEST_F(SignatureTest, RefusesTamperedContentAndSignature) {
  const std::vector<std::uint8_t> sealed = seal(kIdentifier, kTag, kTable);

  std::vector<std::uint8_t> content = sealed;
  // The content starts at 32 + 8 = 40, so this changes a letter in the table's second line. No
  // size changes, so the file still parses.
  content[kSealHeaderSize + kTag.size() + 30] ^= 0x01;
  EXPECT_EQ(verify(content), Refusal::badSignature);

  std::vector<std::uint8_t> signature = sealed;
  signature.back() ^= 0x80;
  EXPECT_EQ(verify(signature), Refusal::badSignature);

  // With one byte gone, the room for content is one less than the header states.
  std::vector<std::uint8_t> truncated(sealed.begin(), sealed.end() - 1);
  EXPECT_EQ(verify(truncated), Refusal::truncated);

  std::vector<std::uint8_t> newerVersion = sealed;
  // The signature no longer matches either, but the version is tested first and gives the reason.
  newerVersion[6] = 2;
  EXPECT_EQ(verify(newerVersion), Refusal::unsupportedVersion);
}

TEST_F(SignatureTest, NoSingleBitFlipAnywhereIsAccepted) {
  const std::vector<std::uint8_t> sealed = seal(kIdentifier, kTag, "a:b\n");
  // The file has 32 + 8 + 4 + 64 = 108 bytes, so 864 flips are tried. Only acceptance is ruled
  // out, because the reason depends on the field that was hit.
  for (std::size_t at = 0; at < sealed.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<std::uint8_t> flipped = sealed;
      flipped[at] ^= static_cast<std::uint8_t>(1u << bit);
      EXPECT_NE(verify(flipped), Refusal::none) << "byte " << at << " bit " << bit;
    }
  }
}

TEST_F(SignatureTest, SealingRefusesEmptyAndOverlongTags) {
  EXPECT_FALSE(sealContent(secretKey_, kIdentifier, "", textBytes(kTable)).has_value());
  // A tag of 256 bytes is one above the limit and one of 255 is the longest allowed, so both sides
  // of the boundary are covered.
  EXPECT_FALSE(sealContent(secretKey_, kIdentifier, std::string(kMaxTagSize + 1, 'T'), textBytes(kTable)));
  EXPECT_TRUE(sealContent(secretKey_, kIdentifier, std::string(kMaxTagSize, 'T'), textBytes(kTable)));
}

}  // namespace
}  // namespace krlog::sealcheck
