/*
 * Checks that keys survive the trip through their text form and that near misses of that form are
 * refused. The round trips use fresh random keys, while the refusals are built by altering one
 * fixed line. That unaltered line is parsed at the end, which shows that the alterations cause the
 * refusals.
 */
#include "sealcheck/seal_key.h"

#include <gtest/gtest.h>

#include <string>

#include "sealcheck/signature.h"

namespace krlog::sealcheck {
namespace {

// The second half uses capital digits, so the accepted cases also show that both cases are read.
const std::string kHex64 = "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF";

TEST(SealKey, PublicKeyFileRoundTrips) {
  ASSERT_TRUE(initialiseCrypto());
  SecretKey secret;
  generateKeyPair(secret);
  const PublicKey key = publicKeyOf(secret);
  const std::string text = formatPublicKeyFile(key);
  EXPECT_EQ(text.rfind("KRSEAL-ED25519-PUBLIC-KEY ", 0), 0u);
  EXPECT_EQ(text.back(), '\n');
  const std::optional<PublicKey> parsed = parsePublicKeyFile(text);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->bytes, key.bytes);
}

TEST(SealKey, SecretKeyFileHoldsTheSeedAndGivesBackTheSameKeyPair) {
  ASSERT_TRUE(initialiseCrypto());
  SecretKey secret;
  generateKeyPair(secret);
  const std::string text = formatSecretKeyFile(secret);
  // Label, blank, 64 digits and newline make 25 + 1 + 64 + 1 = 91 characters, which leaves no room
  // for the public half.
  EXPECT_EQ(text.size(), kSecretKeyLabel.size() + 1 + 2 * kSeedSize + 1);
  SecretKey reloaded;
  ASSERT_TRUE(parseSecretKeyFile(text, reloaded));
  // All 64 bytes must match although 32 were stored, since the same seed gives the same key pair.
  EXPECT_EQ(reloaded.bytes, secret.bytes);
  EXPECT_EQ(publicKeyOf(reloaded).bytes, publicKeyOf(secret).bytes);
}

TEST(SealKey, RefusesMalformedKeyFiles) {
  const std::string label(kPublicKeyLabel);
  // The two-blank case drops one digit to keep the total length right, so it gets past the size
  // test and fails on the second blank as a digit. The "g" case does the same for the last digit.
  const std::string cases[] = {
      "",
      label,
      label + " " + kHex64.substr(2),                   // one byte short
      label + " " + kHex64 + "00",                      // one byte long
      label + " " + kHex64.substr(1) + "g",             // not hexadecimal
      label + "  " + kHex64.substr(1),                  // two blanks
      label + " " + kHex64 + "\n\n",                    // second line
      label + " " + kHex64 + " \n",                     // trailing blank
      std::string(kSecretKeyLabel) + " " + kHex64,      // secret key given as public
      "KRSEAL-ED25519-PUBLIC-KEX " + kHex64,
  };
  for (const std::string& text : cases) {
    EXPECT_FALSE(parsePublicKeyFile(text).has_value()) << text;
  }
  SecretKey secret;
  // Both labels have the same length, so the label text alone makes this fail.
  EXPECT_FALSE(parseSecretKeyFile(label + " " + kHex64, secret));
  EXPECT_TRUE(parsePublicKeyFile(label + " " + kHex64).has_value());
  EXPECT_TRUE(parsePublicKeyFile(label + " " + kHex64 + "\n").has_value());
}

}  // namespace
}  // namespace krlog::sealcheck
