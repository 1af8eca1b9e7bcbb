/*
 * Turns descriptions of registers, card details and events into the bytes and text of the files
 * that hold them. A dump's table() and data() walk the same blocks in the same order, which is
 * what keeps each address range paired with its values. addDump and addInfo both go through add,
 * so members stay in the order of the calls.
 */
#include "tests/testbench/fixtures.h"

#include <algorithm>
#include <stdexcept>

#include "common/little_endian.h"

namespace krlog::testbench {

RegisterDump& RegisterDump::setBit(std::uint32_t address, unsigned msbFirstBit) {
  // msbBit shifts by 63 - n; a larger n would wrap around to a shift count that is undefined for
  // 64 bits.
  if (msbFirstBit > 63) throw std::invalid_argument("register bit number above 63");
  for (RegisterBlock& block : blocks) {
    for (std::size_t j = 0; j < block.values.size(); ++j) {
      // A block starting at 0x100 with three values covers 0x100, 0x108 and 0x110, so address
      // 0x108 selects values[1]. An address between registers, such as 0x104, matches nothing here
      // and gets a block of its own below.
      if (static_cast<std::uint32_t>(block.start + 8 * j) == address) {
        block.values[j] |= msbBit(msbFirstBit);
        return *this;
      }
    }
  }
  blocks.push_back({address, {msbBit(msbFirstBit)}});
  return *this;
}

std::string RegisterDump::table() const {
  std::vector<TableEntry> entries;
  for (const RegisterBlock& block : blocks) {
    // Lengths are in bytes: three registers give 24.
    entries.push_back({block.start, static_cast<std::int32_t>(8 * block.values.size())});
  }
  return encodeTable(static_cast<std::int32_t>(entries.size()), entries);
}

std::string RegisterDump::data() const {
  std::string out;
  for (const RegisterBlock& block : blocks) out += encodeValues(block.values);
  return out;
}

std::string encodeTable(std::int32_t entryCount, const std::vector<TableEntry>& entries) {
  std::string out;
  // The count is written as passed, without a check against the entries. One entry gives 4 + 8 =
  // 12 bytes whatever the count says.
  appendLittleEndian(out, static_cast<std::uint32_t>(entryCount), 4);
  for (const TableEntry& entry : entries) {
    appendLittleEndian(out, entry.start, 4);
    appendLittleEndian(out, static_cast<std::uint32_t>(entry.lengthBytes), 4);
  }
  return out;
}

std::string encodeValues(const std::vector<std::uint64_t>& values) {
  std::string out;
  for (std::uint64_t value : values) appendLittleEndian(out, value, 8);
  return out;
}

std::string infoText(const CardInfoFile& info) {
  struct Line {
    const char* key;
    const std::optional<std::string>* value;
  };
  const Line lines[] = {
      {"KR Board Name       : ", &info.boardName},
      {"KR Board S/N        : ", &info.boardSerial},
      {"KR Chip S/N         : ", &info.chipSerial},
      {"    Bus ID          : ", &info.busId},
  };
  std::string out;
  for (const Line& line : lines) {
    // A field set to an empty string still gets its line; only an unset one is left out.
    if (*line.value) out += line.key + **line.value + "\n";
  }
  return out + info.extraLines;
}

std::string EventName::stem() const {
  return card + "_" + stamp + "_" + logNumber + "_" + category + "_" + errorCode;
}

std::string EventName::archiveFileName(std::string_view suffix) const {
  return stem() + std::string(suffix);
}

EventFixture& EventFixture::add(std::string memberName, std::string content) {
  members.push_back({std::move(memberName), std::move(content)});
  return *this;
}

EventFixture& EventFixture::addDump(std::string_view kind, const RegisterDump& dump) {
  add(std::string(kind) + ".tbl", dump.table());
  return add(std::string(kind) + ".dat", dump.data());
}

EventFixture& EventFixture::addInfo(const CardInfoFile& info) { return add("INFO.txt", infoText(info)); }

std::string summaryLine(const SummaryLine& line) {
  return line.eventTime + " " + line.logNumber + " " + line.cardNumber + " " + line.eventName + " " +
         line.status + " " + line.dataDirectory + "\n";
}

SummaryLine summaryLineFor(const EventName& event, std::string eventName, std::string dataDirectory) {
  SummaryLine line;
  // Stamp 261216080421 becomes 261216-080421. The min keeps substr from throwing on a stamp
  // shorter than six characters: 2612 gives "2612-".
  line.eventTime = event.stamp.substr(0, 6) + "-" + event.stamp.substr(std::min<std::size_t>(6, event.stamp.size()));
  line.logNumber = event.logNumber;
  // Drops the two leading characters, so KR0 gives 0; a name of two characters or fewer gives an
  // empty field.
  line.cardNumber = event.card.size() > 2 ? event.card.substr(2) : "";
  line.eventName = std::move(eventName);
  line.dataDirectory = std::move(dataDirectory);
  return line;
}

}  // namespace krlog::testbench
