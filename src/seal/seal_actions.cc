/*
 * Carries out the tool's three actions on files: making a key pair, sealing a table and verifying
 * a sealed file. Each action initialises the crypto library before anything else and stops at the
 * first step that fails. Sealing writes its output only after key and table have been read and
 * accepted. Nothing is printed here: texts and exit status go back to the caller in a ToolOutcome,
 * which failed() builds for errors.
 */
#include "seal/seal_actions.h"

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "seal/atomic_file.h"
#include "seal/table_text.h"
#include "sealcheck/file_io.h"
#include "sealcheck/seal_key.h"
#include "sealcheck/sealed_format.h"
#include "sealcheck/signature.h"

namespace krlog::seal {
namespace {

// Also bounds the read when the path names an endless device: it ends just past this size as
// fileTooLarge.
constexpr std::size_t kMaxKeyFileSize = 4096;

ToolOutcome failed(const std::string& what, const std::string& reason) {
  return {"", "krlog_seal: " + what + ": " + reason + "\n", 1};
}

std::string identifierText(std::uint32_t identifier) {
  char text[16];
  // Pads to eight digits, so 0x1F becomes 0x0000001F: ten characters and the terminator, within
  // the 16 of the array.
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(identifier));
  return text;
}

// Wipes a key file's bytes before they are freed.
struct WipedFileBytes {
  sealcheck::FileRead file;
  ~WipedFileBytes() {
    // Only the first `size` bytes were filled from the file, so the rest of the buffer's capacity
    // needs no wiping. A failed read has no bytes to wipe.
    if (file.ok() && file.value().size != 0) sodium_memzero(file.value().buffer.data(), file.value().size);
  }
};

// A refusal to read an input, in the tool's words; a file too large has its own.
std::string readRefusal(const sealcheck::FileRefusal& refusal, const std::string& tooLarge) {
  return refusal.refusal == sealcheck::Refusal::fileTooLarge
             ? tooLarge
             : sealcheck::describeRefusal(refusal.refusal, refusal.sysError);
}

}  // namespace

ToolOutcome runKeygen(const Command& command) {
  if (!sealcheck::initialiseCrypto()) return failed("keygen", "cannot initialise the crypto library");
  for (const std::string* path : {&command.secretKeyPath, &command.publicKeyPath}) {
    // Both paths are checked before anything is created, so a leftover public key file stops the
    // run before a new secret key is written. A file that appears after this check is still kept,
    // since both writes use ExistingFile::keep.
    if (::access(path->c_str(), F_OK) == 0) return failed(*path, "already exists; not overwritten");
  }
  sealcheck::SecretKey secretKey;
  sealcheck::generateKeyPair(secretKey);
  std::string secretText = sealcheck::formatSecretKeyFile(secretKey);
  // The mode is owner read and write only. It does not pass through underUmask, as the public
  // key's mode does.
  const Result<void, std::string> secretWritten = writeFileAtomically(
      command.secretKeyPath, sealcheck::textBytes(secretText), S_IRUSR | S_IWUSR, ExistingFile::keep);
  // Wiped before the result is looked at, so the text is gone on the failure path as well.
  sodium_memzero(secretText.data(), secretText.size());
  if (!secretWritten.ok()) return failed(command.secretKeyPath, secretWritten.failure());

  const sealcheck::PublicKey publicKey = sealcheck::publicKeyOf(secretKey);
  // A public key may be read by others as far as the umask allows: 0644 under umask 027 gives
  // 0640.
  const Result<void, std::string> publicWritten =
      writeFileAtomically(command.publicKeyPath, sealcheck::textBytes(sealcheck::formatPublicKeyFile(publicKey)),
                          underUmask(0644), ExistingFile::keep);
  if (!publicWritten.ok()) {
    // A secret key without its public half is of no use; take it back.
    ::unlink(command.secretKeyPath.c_str());
    return failed(command.publicKeyPath, publicWritten.failure());
  }
  return {"krlog_seal: wrote secret key " + command.secretKeyPath + " and public key " + command.publicKeyPath +
              "\n",
          "", 0};
}

ToolOutcome runSeal(const Command& command) {
  if (!sealcheck::initialiseCrypto()) return failed("seal", "cannot initialise the crypto library");
  sealcheck::SecretKey secretKey;
  {
    // The inner block ends the life of the file's bytes once the key is parsed, so they are wiped
    // before the table is read. The early returns inside it wipe them too.
    const WipedFileBytes keyFile{sealcheck::readWholeFile(command.secretKeyPath.c_str(), kMaxKeyFileSize)};
    if (!keyFile.file.ok()) {
      return failed(command.secretKeyPath, readRefusal(keyFile.file.failure(), "not a secret key file"));
    }
    if (!sealcheck::parseSecretKeyFile(sealcheck::bytesText(keyFile.file.value().bytes()), secretKey)) {
      return failed(command.secretKeyPath, "not a secret key file");
    }
  }

  // What remains for the table after header, tag and signature, so that the sealed file stays
  // within the limit runVerify reads with. A longer tag leaves less room: BID_FILE takes 8 bytes
  // of it. A table of exactly this size is accepted, one byte more is refused.
  const std::size_t contentLimit =
      sealcheck::kMaxSealedFileSize - sealcheck::kSealHeaderSize - command.tag.size() - sealcheck::kSignatureSize;
  const sealcheck::FileRead input = sealcheck::readWholeFile(command.inputPath.c_str(), contentLimit);
  if (!input.ok()) {
    return failed(command.inputPath,
                  readRefusal(input.failure(), "larger than " + std::to_string(contentLimit) + " bytes"));
  }
  // Checked before signing, so that content which is not made of whole lines never gets a seal.
  if (const std::string notText = checkTableText(input.value().bytes()); !notText.empty()) {
    return failed(command.inputPath, notText);
  }
  const std::optional<std::vector<std::uint8_t>> sealed =
      sealcheck::sealContent(secretKey, command.identifier, command.tag, input.value().bytes());
  if (!sealed) return failed("seal", "bad TAG");
  // Reached only with the complete sealed bytes in memory, so each refusal above leaves an old
  // output file as it was.
  const Result<void, std::string> written =
      writeFileAtomically(command.outputPath, *sealed, underUmask(0644), ExistingFile::replace);
  if (!written.ok()) return failed(command.outputPath, written.failure());
  return {"", "", 0};
}

ToolOutcome runVerify(const Command& command) {
  if (!sealcheck::initialiseCrypto()) return failed("verify", "cannot initialise the crypto library");
  const sealcheck::FileRead keyFile = sealcheck::readWholeFile(command.publicKeyPath.c_str(), kMaxKeyFileSize);
  // An oversized file is let through here on purpose: it becomes nullopt below and gets the same
  // message as a file that does not parse. The empty text passed to readRefusal is therefore never
  // shown.
  if (!keyFile.ok() && keyFile.failure().refusal != sealcheck::Refusal::fileTooLarge) {
    return failed(command.publicKeyPath, readRefusal(keyFile.failure(), ""));
  }
  // A file too large to be a key file is no key file.
  const std::optional<sealcheck::PublicKey> publicKey =
      keyFile.ok() ? sealcheck::parsePublicKeyFile(sealcheck::bytesText(keyFile.value().bytes())) : std::nullopt;
  if (!publicKey) return failed(command.publicKeyPath, "not a public key file");

  const sealcheck::FileRead sealed =
      sealcheck::readWholeFile(command.inputPath.c_str(), sealcheck::kMaxSealedFileSize);
  if (!sealed.ok()) {
    return failed(command.inputPath,
                  sealcheck::describeRefusal(sealed.failure().refusal, sealed.failure().sysError));
  }
  // Identifier and tag are the ones the caller asks for, not ones read from the file, so a file
  // sealed under 0x4B523301 fails when 0x4B523302 is requested.
  const sealcheck::Verdict verdict =
      sealcheck::verifySealed(sealed.value().bytes(), command.identifier, command.tag, *publicKey);
  if (!verdict.ok()) {
    return failed(command.inputPath, sealcheck::describeRefusal(verdict.failure()));
  }
  return {command.inputPath + ": verified, identifier " + identifierText(command.identifier) + ", tag " +
              command.tag + ", " + std::to_string(verdict.value().size()) + " content bytes\n",
          "", 0};
}

}  // namespace krlog::seal
