#pragma once

#include <string>

namespace krlog::sealcheck {

// Why a sealed file, or the key that checks it, was not accepted.
// `none` means accepted.
enum class Refusal {
  none,
  fileMissing,
  fileUnreadable,
  notRegularFile,
  fileTooLarge,
  notSealed,
  truncated,
  trailingData,
  unsupportedVersion,
  unsupportedAlgorithm,
  badHeader,
  wrongIdentifier,
  wrongTag,
  wrongKey,
  badSignature,
  keyFileMissing,
  keyFileUnreadable,
  keyFileNotRegular,
  badKeyFile,
  outOfMemory,
  writeFailed,
};

// One short reason for an operator. `sysError` is an errno value that is
// appended as text when not zero.
std::string describeRefusal(Refusal refusal, int sysError = 0);

}  // namespace krlog::sealcheck
