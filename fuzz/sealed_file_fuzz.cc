// The signed-file verifier: a sealed file of any bytes is taken apart and
// checked against a fixed trusted key, and the key file texts are parsed.
// With the first byte odd the rest is sealed first with that key, so that
// the checks past the signature are reached too; such a file must verify and
// give its content back unchanged.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "sealcheck/file_io.h"
#include "sealcheck/seal_key.h"
#include "sealcheck/sealed_format.h"
#include "sealcheck/signature.h"

using namespace krlog::sealcheck;

namespace {

constexpr std::uint32_t kIdentifier = 0x4B523301;
constexpr std::string_view kTag = "BID_FILE";
constexpr std::string_view kSecretKeyText =
    "KRSEAL-ED25519-SECRET-KEY 000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f\n";

struct Keys {
  SecretKey secret;
  PublicKey trusted;
  bool ready = false;
  Keys() {
    ready = initialiseCrypto() && parseSecretKeyFile(kSecretKeyText, secret);
    if (ready) trusted = publicKeyOf(secret);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Keys keys;
  if (!keys.ready) __builtin_trap();
  if (size < 1) return 0;
  std::span<const std::uint8_t> rest(data + 1, size - 1);

  (void)parsePublicKeyFile(bytesText(rest));
  SecretKey scratch;
  (void)parseSecretKeyFile(bytesText(rest), scratch);

  if (data[0] & 1) {
    // Tag length from the second byte; the rest is the content.
    if (rest.empty()) return 0;
    const std::size_t tagLength = std::min<std::size_t>(rest[0], rest.size() - 1);
    std::string_view tag = bytesText(rest.subspan(1, tagLength));
    std::span<const std::uint8_t> content = rest.subspan(1 + tagLength);
    auto sealed = sealContent(keys.secret, kIdentifier, tag, content);
    if (!sealed) {
      if (!tag.empty() && tag.size() <= kMaxTagSize) __builtin_trap();
      return 0;
    }
    Verdict verdict = verifySealed(*sealed, kIdentifier, tag, keys.trusted);
    if (!verdict.ok() || verdict.value().size() != content.size() ||
        !std::equal(content.begin(), content.end(), verdict.value().begin())) {
      __builtin_trap();
    }
    // The same file under another tag or identifier is refused.
    if (verifySealed(*sealed, kIdentifier + 1, tag, keys.trusted).ok()) __builtin_trap();
    return 0;
  }

  ParsedSeal parsed = parseSealedFile(rest);
  if (parsed.ok()) {
    const auto* begin = rest.data();
    const auto* end = rest.data() + rest.size();
    if (parsed.value().content.data() < begin || parsed.value().content.data() + parsed.value().content.size() > end) {
      __builtin_trap();
    }
  }
  Verdict verdict = verifySealed(rest, kIdentifier, kTag, keys.trusted);
  // Bytes nobody sealed with the trusted key never pass.
  if (verdict.ok()) __builtin_trap();
  return 0;
}
