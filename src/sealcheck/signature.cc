#include "sealcheck/signature.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <memory>

#include "sealcheck/sealed_format.h"

namespace krlog::sealcheck {

namespace {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct DigestFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Ed25519 verification as RFC 8032 defines it. The system's crypto library
// does it because its SHA-512 is about half again as fast on large tables.
bool signatureMatches(std::span<const std::uint8_t> signature, std::span<const std::uint8_t> signedPart,
                      const PublicKey& key) {
  const std::unique_ptr<EVP_PKEY, KeyFree> publicKey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.bytes.data(), key.bytes.size()));
  const std::unique_ptr<EVP_MD_CTX, DigestFree> context(EVP_MD_CTX_new());
  return publicKey && context &&
         EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) == 1 &&
         EVP_DigestVerify(context.get(), signature.data(), signature.size(), signedPart.data(),
                          signedPart.size()) == 1;
}

}  // namespace

bool initialiseCrypto() { return sodium_init() >= 0; }

std::optional<std::vector<std::uint8_t>> sealContent(const SecretKey& key, std::uint32_t identifier,
                                                     std::string_view tag,
                                                     std::span<const std::uint8_t> content) {
  if (tag.empty() || tag.size() > kMaxTagSize) return std::nullopt;
  std::vector<std::uint8_t> sealed = encodeSignedPart(identifier, keyIdOf(publicKeyOf(key)), tag, content);
  const std::size_t signedSize = sealed.size();
  sealed.resize(signedSize + kSignatureSize);
  crypto_sign_detached(sealed.data() + signedSize, nullptr, sealed.data(), signedSize, key.bytes.data());
  return sealed;
}

Verdict verifySealed(std::span<const std::uint8_t> sealed, std::uint32_t identifier,
                     std::string_view tag, const PublicKey& trustedKey) {
  const ParsedSeal parsed = parseSealedFile(sealed);
  if (!parsed.ok()) return parsed.failure();
  const SealedView& view = parsed.value();
  // Identifier, tag and key id are all inside the signed part; checking them
  // first only gives a more precise reason than a failed signature.
  if (view.header.identifier != identifier) return Refusal::wrongIdentifier;
  if (view.tag != tag) return Refusal::wrongTag;
  if (view.header.keyId != keyIdOf(trustedKey)) return Refusal::wrongKey;
  if (!signatureMatches(view.signature, view.signedPart, trustedKey)) return Refusal::badSignature;
  return view.content;
}

}  // namespace krlog::sealcheck
