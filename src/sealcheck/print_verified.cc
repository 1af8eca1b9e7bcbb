/*
 * Carries out one check from start to end: it reads the key file and the sealed file, has the seal
 * verified and writes the content out. Each step runs only when the one before it succeeded; a
 * failing step reports one line and ends the run with false. Both files are held in memory, so the
 * bytes written are the very bytes that were verified.
 */
#include "sealcheck/print_verified.h"

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "common/write_whole.h"
#include "sealcheck/file_io.h"
#include "sealcheck/seal_key.h"
#include "sealcheck/signature.h"

namespace krlog::sealcheck {
namespace {

// Key files are one short line; anything bigger is not a key file.
constexpr std::size_t kMaxKeyFileSize = 4096;

void reportRefusal(int errFd, std::string_view what, Refusal refusal, int sysError) {
  std::string line = "sealcheck: ";
  line += what;
  line += ": ";
  line += describeRefusal(refusal, sysError);
  line += '\n';
  static_cast<void>(writeWhole(errFd, line));
}

// Translates a reason from the shared file reader into one that names the key file, so that the
// operator can tell which of the two files failed. An oversized key file counts as malformed, and
// reasons without a case of their own become keyFileUnreadable.
Refusal keyFileRefusal(Refusal fileRefusal) {
  switch (fileRefusal) {
    case Refusal::fileMissing:
      return Refusal::keyFileMissing;
    case Refusal::notRegularFile:
      return Refusal::keyFileNotRegular;
    case Refusal::fileTooLarge:
      return Refusal::badKeyFile;
    case Refusal::outOfMemory:
      return Refusal::outOfMemory;
    default:
      return Refusal::keyFileUnreadable;
  }
}

}  // namespace

bool printVerifiedFile(std::uint32_t identifier, const char* tag, const char* path, const char* keyPath,
                       int outFd, int errFd) {
  if (path == nullptr || tag == nullptr) {
    // Building a string_view from a null pointer is undefined, so a placeholder stands in for a
    // null path.
    reportRefusal(errFd, path == nullptr ? "(no path)" : path, Refusal::fileMissing, 0);
    return false;
  }
  if (!initialiseCrypto()) {
    reportRefusal(errFd, path, Refusal::outOfMemory, 0);
    return false;
  }
  const FileRead keyFile = readRegularFile(keyPath, kMaxKeyFileSize);
  if (!keyFile.ok()) {
    reportRefusal(errFd, keyPath, keyFileRefusal(keyFile.failure().refusal), keyFile.failure().sysError);
    return false;
  }
  const std::optional<PublicKey> trustedKey = parsePublicKeyFile(bytesText(keyFile.value().bytes()));
  if (!trustedKey) {
    reportRefusal(errFd, keyPath, Refusal::badKeyFile, 0);
    return false;
  }
  const FileRead sealed = readRegularFile(path, kMaxSealedFileSize);
  if (!sealed.ok()) {
    reportRefusal(errFd, path, sealed.failure().refusal, sealed.failure().sysError);
    return false;
  }
  // The verdict's content points into the buffer held by `sealed`, which therefore has to outlive
  // the write below.
  const Verdict verdict = verifySealed(sealed.value().bytes(), identifier, tag, *trustedKey);
  if (!verdict.ok()) {
    reportRefusal(errFd, path, verdict.failure(), 0);
    return false;
  }
  if (const Status written = writeWhole(outFd, verdict.value()); !written.ok()) {
    reportRefusal(errFd, path, Refusal::writeFailed, written.failure().sysError);
    return false;
  }
  return true;
}

}  // namespace krlog::sealcheck
