#include "sealcheck/signature.h"

#include <sodium.h>

#include "sealcheck/sealed_format.h"

namespace krlog::sealcheck {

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
  if (parsed.refusal != Refusal::none) return {parsed.refusal, {}};
  const SealedView& view = parsed.view;
  // Identifier, tag and key id are all inside the signed part; checking them
  // first only gives a more precise reason than a failed signature.
  if (view.header.identifier != identifier) return {Refusal::wrongIdentifier, {}};
  if (view.tag != tag) return {Refusal::wrongTag, {}};
  if (view.header.keyId != keyIdOf(trustedKey)) return {Refusal::wrongKey, {}};
  if (crypto_sign_verify_detached(view.signature.data(), view.signedPart.data(), view.signedPart.size(),
                                  trustedKey.bytes.data()) != 0) {
    return {Refusal::badSignature, {}};
  }
  return {Refusal::none, view.content};
}

}  // namespace krlog::sealcheck
