// The decompressed event archive as the analyser's single pass sees it: the
// bytes go through a TarMemberCapture in pieces. Byte 0 sets the piece size;
// the result must not depend on it, and nothing kept may exceed the limit.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/platform/tar_member_capture.h"

using namespace krlog::analysis;

namespace {

const std::vector<std::string> kWanted = {"S/EIF.tbl", "S/EIF.dat", "S/INFO.txt"};
constexpr std::size_t kLimit = 1024;

TarMemberCapture captureInPieces(const std::uint8_t* data, std::size_t size, std::size_t piece) {
  TarMemberCapture capture(kWanted, kLimit);
  for (std::size_t at = 0; at < size; at += piece) {
    capture.feed(reinterpret_cast<const char*>(data) + at, std::min(piece, size - at));
  }
  capture.finish();
  return capture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 97;
  TarMemberCapture pieces = captureInPieces(data + 1, size - 1, piece);
  TarMemberCapture whole = captureInPieces(data + 1, size - 1, size);
  for (const std::string& name : kWanted) {
    const std::string* a = pieces.content(name);
    const std::string* b = whole.content(name);
    if ((a == nullptr) != (b == nullptr) || (a != nullptr && (*a != *b || a->size() > kLimit))) __builtin_trap();
  }
  return 0;
}
