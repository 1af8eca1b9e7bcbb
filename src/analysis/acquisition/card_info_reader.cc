/*
 * Reads a card's board name, serial number and bus id from the text of one archive member.
 * readCardInfo opens the member and hands its text piece by piece to applyInfoLine, which stores
 * raw values; finishCardInfo then trims them. Trimming must come last, because the raw values
 * still carry the blanks around each colon.
 */
#include "analysis/acquisition/card_info_reader.h"

#include <algorithm>
#include <memory>

#include "analysis/acquisition/event_archive.h"
#include "analysis/acquisition/member_listing.h"
#include "analysis/core/text_fields.h"
#include "analysis/platform/archive_members.h"
#include "analysis/platform/line_pieces.h"

namespace krlog::analysis {

namespace {

constexpr std::string_view kNotGiven = "0";

enum class ValueShape { secondPart, secondAndThirdPart };

struct InfoKey {
  std::string_view prefix;  // at the very start of the line, case-sensitive
  std::string CardInfo::*field;
  ValueShape shape;
};

// Tested in this order.
const InfoKey kInfoKeys[] = {
    {"KR Board Name", &CardInfo::boardName, ValueShape::secondPart},
    {"KR Board S/N", &CardInfo::boardSerial, ValueShape::secondPart},
    {"    Bus ID", &CardInfo::busId, ValueShape::secondAndThirdPart},
};

}  // namespace

int trimBlanks(std::string* text) {
  if (text == nullptr) return -1;
  std::size_t before = text->size();
  std::size_t end = text->find_last_not_of(' ');
  // For text of blanks alone both searches find nothing: this line empties the text, and the clamp
  // on the next one turns npos into 0. "  a " loses one blank here and two below, so 3 is
  // returned.
  text->erase(end == std::string::npos ? 0 : end + 1);
  text->erase(0, std::min(text->find_first_not_of(' '), text->size()));
  return static_cast<int>(before - text->size());
}

void applyInfoLine(std::string_view piece, CardInfo& info) {
  std::string_view line = cutAtNewline(piece);
  if (line.empty()) return;
  for (const InfoKey& key : kInfoKeys) {
    if (!line.starts_with(key.prefix)) continue;
    std::vector<std::string_view> parts = splitFields(line, ':');
    std::optional<std::string_view> name = fieldAt(parts, 0);
    std::optional<std::string_view> value = fieldAt(parts, 1);
    if (!name || !value) return;
    if (key.shape == ValueShape::secondPart) {
      info.*key.field = std::string(*value);
    } else if (std::optional<std::string_view> third = fieldAt(parts, 2)) {
      // Splitting took the colon out of the bus id, so it is put back: "    Bus ID : 3b:00.0 "
      // gives " 3b" and "00.0 ", stored as " 3b:00.0 " until the trim.
      info.*key.field = std::string(*value) + ":" + std::string(*third);
    }
    return;
  }
}

void finishCardInfo(CardInfo& info) {
  for (std::string* field : {&info.boardName, &info.boardSerial, &info.busId}) {
    trimBlanks(field);
    if (field->empty()) *field = kNotGiven;
  }
}

CardInfo readCardInfo(const EventArchive& archive) {
  CardInfo info;
  // Without the member's flag nothing is opened and the record keeps its initial values.
  if (!archive.memberFlags[kInfoFlag]) return info;
  ArchiveStream stream = membersOf(archive)->open(archive.infoMemberPath);
  if (!stream) return info;
  LinePieceReader reader(stream.get(), kInfoLineBuffer);
  std::string piece;
  while (reader.next(piece)) applyInfoLine(piece, info);
  finishCardInfo(info);
  return info;
}

}  // namespace krlog::analysis
