/*
 * Converts Ed25519 keys between their in-memory form and the text of a key file, and makes new
 * pairs through libsodium. Public and secret files share one line parser and one formatter and
 * differ in the label, so a file of one kind is refused where the other is expected.
 */
#include "sealcheck/seal_key.h"

#include <sodium.h>

#include <algorithm>
#include <span>

#include "common/hex_digits.h"

namespace krlog::sealcheck {
namespace {

// Splits "LABEL HEX[\n]" and decodes exactly out.size() bytes of HEX.
bool parseKeyLine(std::string_view text, std::string_view label, std::span<std::uint8_t> out) {
  // Only one newline is dropped; a second one makes the length check below fail.
  if (text.ends_with('\n')) text.remove_suffix(1);
  // A public key line must have exactly 25 + 1 + 64 = 90 characters. The length is settled before
  // the blank and the digits are indexed, so those reads stay inside the text.
  if (!text.starts_with(label) || text.size() != label.size() + 1 + 2 * out.size() ||
      text[label.size()] != ' ') {
    return false;
  }
  const std::string_view hex = text.substr(label.size() + 1);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int high = hexDigitValue(hex[2 * i]);
    const int low = hexDigitValue(hex[2 * i + 1]);
    // Bytes decoded before the bad digit stay in `out`, so a caller must not use it after a false
    // return.
    if (high < 0 || low < 0) return false;
    out[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return true;
}

std::string formatKeyLine(std::string_view label, std::span<const std::uint8_t> bytes) {
  std::string line(label);
  line += ' ';
  for (std::uint8_t byte : bytes) appendHexByte(line, byte, HexCase::lower);
  line += '\n';
  return line;
}

}  // namespace

// A plain memset on an object about to die may be optimised away; sodium_memzero is not.
SecretKey::~SecretKey() { sodium_memzero(bytes.data(), bytes.size()); }

KeyId keyIdOf(const PublicKey& key) {
  KeyId id{};
  std::copy_n(key.bytes.begin(), id.size(), id.begin());
  return id;
}

PublicKey publicKeyOf(const SecretKey& key) {
  PublicKey pub;
  crypto_sign_ed25519_sk_to_pk(pub.bytes.data(), key.bytes.data());
  return pub;
}

std::optional<PublicKey> parsePublicKeyFile(std::string_view text) {
  PublicKey key;
  if (!parseKeyLine(text, kPublicKeyLabel, key.bytes)) return std::nullopt;
  return key;
}

bool parseSecretKeyFile(std::string_view text, SecretKey& key) {
  std::array<std::uint8_t, kSeedSize> seed{};
  const bool parsed = parseKeyLine(text, kSecretKeyLabel, seed);
  if (parsed) {
    PublicKey unused;
    crypto_sign_seed_keypair(unused.bytes.data(), key.bytes.data(), seed.data());
  }
  // Wiped on failure too, because part of the seed may already have been decoded.
  sodium_memzero(seed.data(), seed.size());
  return parsed;
}

std::string formatPublicKeyFile(const PublicKey& key) { return formatKeyLine(kPublicKeyLabel, key.bytes); }

std::string formatSecretKeyFile(const SecretKey& key) {
  // The secret key begins with its seed.
  return formatKeyLine(kSecretKeyLabel, std::span(key.bytes).first(kSeedSize));
}

void generateKeyPair(SecretKey& secretKey) {
  PublicKey unused;
  crypto_sign_keypair(unused.bytes.data(), secretKey.bytes.data());
}

}  // namespace krlog::sealcheck
