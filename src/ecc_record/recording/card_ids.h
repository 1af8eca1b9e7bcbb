#pragma once

#include <string>
#include <string_view>

#include "ecc_record/decoding/status.h"

namespace krlog::ecc_record {

// Card identity read from the event's INFO.txt.
struct CardIds {
  std::string boardSerial = "dummy";
  std::string boardName = "dummy";
  std::string chipSerial = "dummy";
};

// Longest piece of a line the recorder examines at a time; a longer line is
// examined piece by piece, each piece as a line of its own.
inline constexpr std::size_t kInfoPieceLength = 119;

// Card identity from INFO.txt content. A line containing "KR Board S/N",
// else "KR Board Name", else "KR Chip S/N" anywhere sets that value to the
// first word after the line's first ":"; a later line replaces an earlier
// one. Fails with "Error: cannot find ids\n" when a value that appeared is
// empty; a value never given stays "dummy"; one containing "/" becomes "NA".
Status parseCardIds(std::string_view content, CardIds& ids);

// The same reading over content that arrives in chunks of any size: a piece
// is carried over between chunks, so memory stays bounded by one piece.
class CardIdsParser {
 public:
  void feed(std::string_view bytes);
  Status finish(CardIds& ids);

 private:
  std::string pending_;  // the start of a piece, without its end
  CardIds ids_;
};

// Reads the regular file `name` of the folder and parses it; fails when it
// cannot be opened or is no regular file. path names it in messages.
// `missing`, when given, tells whether it failed because the folder has no
// such entry.
Status readCardIds(int folder, const std::string& name, const std::string& path, CardIds& ids, bool* missing = nullptr);

}  // namespace krlog::ecc_record
