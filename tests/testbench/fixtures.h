#pragma once

// Builders of the files that the host's management software leaves for the
// tools: register dumps, card information, event archives' members and log
// summary lines. Pure functions: they return bytes and text, they write
// nothing (Stage writes them into a staged root).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krlog::testbench {

// ---------------------------------------------------------------------------
// Register dumps (.tbl address table + .dat values, little-endian)
//
// .tbl: int32 entry count, then per entry uint32 start address and int32 block
// length in bytes. .dat: every register of every block, 8 bytes each, least
// significant byte first.

// The register value with only bit n set, bits counted from the most
// significant end (bit 0 is the top bit, bit 63 the lowest), the numbering of
// the error-bit definitions.
constexpr std::uint64_t msbBit(unsigned n) { return std::uint64_t{1} << (63 - n); }

// Consecutive registers from `start`, one value each (register j at start + 8j).
struct RegisterBlock {
  std::uint32_t start = 0;
  std::vector<std::uint64_t> values;
};

struct RegisterDump {
  std::vector<RegisterBlock> blocks;

  // Sets bit n (most-significant-first numbering) of the first register at
  // `address`; appends a one-register block when no block holds it.
  RegisterDump& setBit(std::uint32_t address, unsigned msbFirstBit);

  std::string table() const;  // .tbl bytes
  std::string data() const;   // .dat bytes
};

// Raw encoders, for damaged dumps: a count that disagrees with the entries, a
// length that is not a multiple of 8, and so on. Cut the result with substr()
// for a truncated file.
struct TableEntry {
  std::uint32_t start = 0;
  std::int32_t lengthBytes = 0;
};
std::string encodeTable(std::int32_t entryCount, const std::vector<TableEntry>& entries);
std::string encodeValues(const std::vector<std::uint64_t>& values);

// The nine dump kinds, in the order the analyser knows them.
inline constexpr std::array<const char*, 9> kDumpKinds = {
    "EIF", "DGU_T1", "CMNDP_AT1", "COREDP_AT1", "LLC_AT1", "MCU_AT1", "VR_AT1", "LTC_AT1", "VCC_AT1"};

// ---------------------------------------------------------------------------
// Card information (INFO.txt)

// One line per field that is set, "key<blanks>: value"; std::nullopt leaves
// the line out. `extraLines` is appended as it stands (end it with "\n").
struct CardInfoFile {
  std::optional<std::string> boardName = "BOARDA";
  std::optional<std::string> boardSerial = "1234";
  std::optional<std::string> chipSerial = "CHIP0001";
  std::optional<std::string> busId = "0b:00.0";
  std::string extraLines;
};
std::string infoText(const CardInfoFile& info);

// ---------------------------------------------------------------------------
// Events: archive / directory name and members

// The identity an event's archive name carries:
// card "_" stamp "_" logNumber "_" category "_" errorCode, e.g.
// KR0_261216080421_00012_ERR_CORE_03. The category is two words joined by "_"
// ("ERR_CORE"; for the recorder "CRCT_MCU").
struct EventName {
  std::string card = "KR0";
  std::string stamp = "261216080421";  // YYMMDDhhmmss
  std::string logNumber = "00012";
  std::string category = "ERR_CORE";
  std::string errorCode = "03";

  // Name of the folder that holds the members (inside the archive, or the
  // recorder's unpacked directory).
  std::string stem() const;
  // stem() followed by the suffix, e.g. ".tbz2".
  std::string archiveFileName(std::string_view suffix = ".tbz2") const;
};

struct Member {
  std::string name;  // path below the event's folder, e.g. "EIF.tbl"
  std::string content;
};

// The members of one event, in the order they are stored (the archive lists
// them in this order).
struct EventFixture {
  EventName name;
  std::vector<Member> members;
  // Folder that holds the members when it is not the stem; "" puts them at
  // the archive's top level.
  std::optional<std::string> folder;

  std::string memberFolder() const { return folder ? *folder : name.stem(); }

  EventFixture& add(std::string memberName, std::string content);
  // KIND.tbl and KIND.dat.
  EventFixture& addDump(std::string_view kind, const RegisterDump& dump);
  // INFO.txt.
  EventFixture& addInfo(const CardInfoFile& info = {});
};

// ---------------------------------------------------------------------------
// Log summary

// One event line: six blank-separated fields and a newline.
struct SummaryLine {
  std::string eventTime = "261216-080421";  // date, one separator, time
  std::string logNumber = "00012";
  std::string cardNumber = "0";
  std::string eventName = "ERROR_CORE(03)";
  std::string status = "ST=0000";
  std::string dataDirectory = "/var/opt/orv/kr3/kdm/log";
};
std::string summaryLine(const SummaryLine& line);

// The summary line that names the event (time, log number and card number
// taken from the archive name).
SummaryLine summaryLineFor(const EventName& event, std::string eventName,
                           std::string dataDirectory = "/var/opt/orv/kr3/kdm/log");

}  // namespace krlog::testbench
