/*
 * Turns a refusal code into operator text by a linear search through a constant table, then adds
 * the system's own error text if an errno value came with it. The search compares codes and not
 * positions, so the table need not follow the order of the enum.
 */
#include "sealcheck/refusal.h"

#include <cstring>
#include <utility>

namespace krlog::sealcheck {
namespace {

struct RefusalText {
  Refusal refusal;
  const char* text;
};

// A new Refusal value needs a row here, or it is reported as "unknown refusal". The tests match
// parts of these texts, so rewording one can break them.
constexpr RefusalText kRefusalTexts[] = {
    {Refusal::none, "accepted"},
    {Refusal::fileMissing, "no such file"},
    {Refusal::fileUnreadable, "cannot read file"},
    {Refusal::notRegularFile, "cannot read file: not a regular file"},
    {Refusal::fileTooLarge, "file too large for a sealed table"},
    {Refusal::notSealed, "not a sealed file"},
    {Refusal::truncated, "sealed file is truncated"},
    {Refusal::trailingData, "unexpected data after the signature"},
    {Refusal::unsupportedVersion, "unsupported sealed file version"},
    {Refusal::unsupportedAlgorithm, "unsupported signature algorithm"},
    {Refusal::badHeader, "malformed seal header"},
    {Refusal::wrongIdentifier, "sealed for another identifier"},
    {Refusal::wrongTag, "sealed for another tag"},
    {Refusal::wrongKey, "sealed with an untrusted key"},
    {Refusal::badSignature, "signature does not match the content"},
    {Refusal::keyFileMissing, "trusted key file missing"},
    {Refusal::keyFileUnreadable, "cannot read trusted key file"},
    {Refusal::keyFileNotRegular, "cannot read trusted key file: not a regular file"},
    {Refusal::badKeyFile, "malformed key file"},
    {Refusal::outOfMemory, "out of memory"},
    {Refusal::writeFailed, "cannot write output"},
};

}  // namespace

std::string describeRefusal(Refusal refusal, int sysError) {
  std::string text = "unknown refusal";
  for (const RefusalText& entry : kRefusalTexts) {
    if (entry.refusal == refusal) {
      text = entry.text;
      break;
    }
  }
  // For example, fileUnreadable with EISDIR gives "cannot read file: Is a directory". The strerror
  // text is copied at once, since a later call may overwrite its buffer.
  if (sysError != 0) {
    text += ": ";
    text += std::strerror(sysError);
  }
  return text;
}

}  // namespace krlog::sealcheck
