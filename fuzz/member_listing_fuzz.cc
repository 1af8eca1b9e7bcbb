// The member listing `tar` prints for an event archive: every piece is
// checked for a member name, then unpaired dumps are dropped.

#include <cstddef>
#include <cstdint>
#include <string>

#include "analysis/acquisition/member_listing.h"
#include "analysis/platform/line_pieces.h"
#include "fuzz/fuzz_stream.h"

using namespace krlog::analysis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto stream = krlog::fuzz::memoryStream(data, size);
  if (!stream) return 0;
  LinePieceReader reader(stream.get(), kListingLineBuffer);
  MemberListing listing;
  std::string piece;
  while (reader.next(piece)) addListingLine(piece, listing);
  finishListing(listing);
  // Every dump name left is a known kind whose two members were both listed.
  for (const std::string& name : listing.dumpNames) {
    auto kind = dumpKindIndex(name);
    if (!kind || !listing.memberFlags[tableFlag(*kind)] || !listing.memberFlags[dataFlag(*kind)]) {
      __builtin_trap();
    }
  }
  return 0;
}
