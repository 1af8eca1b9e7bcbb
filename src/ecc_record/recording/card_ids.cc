#include "ecc_record/recording/card_ids.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "ecc_record/decoding/text_format.h"
#include "ecc_record/platform/no_follow.h"
#include "ecc_record/recording/capacity.h"
#include "ecc_record/recording/recorder_limits.h"

namespace krlog::ecc_record {
namespace {

struct IdKey {
  std::string_view key;
  std::string CardIds::*value;
  std::string_view name;  // in messages
};

// Tested in this order; a line sets one value at most.
constexpr std::array<IdKey, 3> kIdKeys{{
    {"KR Board S/N", &CardIds::boardSerial, "board serial number"},
    {"KR Board Name", &CardIds::boardName, "board name"},
    {"KR Chip S/N", &CardIds::chipSerial, "chip serial number"},
}};

constexpr bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\0';
}

// The first word after the line's first ":"; empty when there is none.
std::string_view valueOf(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return {};
  std::size_t begin = colon + 1;
  while (begin < line.size() && isBlank(line[begin])) ++begin;
  std::size_t end = begin;
  while (end < line.size() && !isBlank(line[end])) ++end;
  return line.substr(begin, end - begin);
}

Status cannotRead(const std::string& path) {
  return Status::error(formatText("Error: cannot read file(%s)\n", path.c_str()));
}

void useLine(std::string_view line, CardIds& ids) {
  for (const IdKey& key : kIdKeys) {
    if (line.find(key.key) == std::string_view::npos) continue;
    ids.*key.value = valueOf(line);
    return;
  }
}

}  // namespace

void CardIdsParser::feed(std::string_view bytes) {
  while (!bytes.empty()) {
    // A piece ends after a newline or at kInfoPieceLength characters.
    std::size_t take = std::min(kInfoPieceLength - pending_.size(), bytes.size());
    if (const std::size_t newline = bytes.substr(0, take).find('\n'); newline != std::string_view::npos) {
      take = newline + 1;
    }
    pending_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (pending_.size() == kInfoPieceLength || pending_.back() == '\n') {
      // Only a newline is dropped: a last line or a cut piece keeps all its characters.
      std::string_view piece = pending_;
      if (piece.back() == '\n') piece.remove_suffix(1);
      useLine(piece, ids_);
      pending_.clear();
    }
  }
}

Status CardIdsParser::finish(CardIds& ids) {
  if (!pending_.empty()) useLine(pending_, ids_);
  pending_.clear();
  ids = ids_;
  for (const IdKey& key : kIdKeys) {
    if ((ids.*key.value).empty()) return Status::error("Error: cannot find ids\n");
  }
  for (const IdKey& key : kIdKeys) {
    std::string& value = ids.*key.value;
    if (value.find('/') != std::string::npos) value = "NA";
    if (Status status = checkLength(key.name, value, kCardIdWordCapacity); status.failed()) return status;
  }
  return Status::success();
}

Status parseCardIds(std::string_view content, CardIds& ids) {
  CardIdsParser parser;
  parser.feed(content);
  return parser.finish(ids);
}

Status readCardIds(int folder, const std::string& name, const std::string& path, CardIds& ids, bool* missing) {
  UniqueFd file;
  const InputOpen opened = openRegularInput(folder, name, file);
  if (missing != nullptr) *missing = opened == InputOpen::missing;
  switch (opened) {
    case InputOpen::opened:
      break;
    case InputOpen::missing:
    case InputOpen::cannotOpen:
      return Status::error(formatText("Error: cannot open file(%s)\n", path.c_str()));
    case InputOpen::notARegularFile:
      // A folder, FIFO or device in its place must not pass for a file
      // without ids: the row would go to a log named after the "dummy" card.
      return cannotRead(path);
  }
  CardIdsParser parser;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return cannotRead(path);
    parser.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
  }
  return parser.finish(ids);
}

}  // namespace krlog::ecc_record
