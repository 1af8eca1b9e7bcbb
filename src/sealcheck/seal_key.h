#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sealcheck/sealed_format.h"

namespace krlog::sealcheck {

// Key files are one line of text: a label naming the key kind, a blank and
// the key in hexadecimal (32 bytes), then an optional newline. A secret key
// file holds the Ed25519 seed; the full secret key is derived from it.
inline constexpr std::string_view kPublicKeyLabel = "KRSEAL-ED25519-PUBLIC-KEY";
inline constexpr std::string_view kSecretKeyLabel = "KRSEAL-ED25519-SECRET-KEY";
inline constexpr std::size_t kPublicKeySize = 32;
inline constexpr std::size_t kSeedSize = 32;
inline constexpr std::size_t kSecretKeySize = 64;

struct PublicKey {
  std::array<std::uint8_t, kPublicKeySize> bytes{};
};

// Seed followed by the public key, as the signing function takes it. Wiped
// when it goes out of scope.
class SecretKey {
 public:
  SecretKey() = default;
  SecretKey(const SecretKey&) = delete;
  SecretKey& operator=(const SecretKey&) = delete;
  ~SecretKey();

  std::array<std::uint8_t, kSecretKeySize> bytes{};
};

// The key id stored in a seal header: the public key's first eight bytes.
KeyId keyIdOf(const PublicKey& key);

PublicKey publicKeyOf(const SecretKey& key);

std::optional<PublicKey> parsePublicKeyFile(std::string_view text);
// Fills `key` from a secret key file; false when the text is not one.
bool parseSecretKeyFile(std::string_view text, SecretKey& key);

std::string formatPublicKeyFile(const PublicKey& key);
// The caller wipes the returned text once it is stored.
std::string formatSecretKeyFile(const SecretKey& key);

// Fresh key pair from the system's random source.
void generateKeyPair(SecretKey& secretKey);

}  // namespace krlog::sealcheck
