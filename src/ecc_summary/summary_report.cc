/*
 * Builds the fixed-width text report of one card and fault type by appending to a single string.
 * The title and totals come first, then a heading and one line per entry between two rules.
 * Numbers go through a small printf helper, while texts are appended directly so that their length
 * has no limit. The totals are printed as the summary holds them and are not added up from the
 * entries.
 */
#include "ecc_summary/summary_report.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string_view>

namespace krlog::ecc_summary {

namespace {

constexpr std::string_view kRule =
    "---------------------------------------------------------------------------------------------------"
    "------------------------------------\n";
constexpr std::string_view kTableHeading =
    "                                |       COUNT         |                     LATEST ERROR INFOMATION"
    "                                   |\n"
    "      UNIT  BLK POS ADR    SYND | ERROR OVF   MASK    | DATE          LOGNO ETC      DATA           "
    "                   ECC   OVF MASK |\n"
    "      ----- --- --- ------ ---- | ----- ----- ------- | ------------- ----- -------- ----------------"
    "----------------- ----  --- ---- |\n";
// Width of a line without its newline, hence the + 1 in the checks below. The heading check covers
// the sum of its three lines, so moving a character from one line to another would still compile.
constexpr std::size_t kTableWidth = 135;
static_assert(kRule.size() == kTableWidth + 1);
static_assert(kTableHeading.size() == 3 * (kTableWidth + 1));

constexpr std::size_t kUnitColumnWidth = 5;
constexpr std::size_t kDateHalfLength = 6;

// The attribute lets the compiler check the arguments against the format, which is parameter 2,
// with the values starting at parameter 3.
[[gnu::format(printf, 2, 3)]] void appendFormatted(std::string& out, const char* format, ...) {
  char buffer[64];
  va_list args;
  va_start(args, format);
  // vsnprintf returns the length the full text would have had, which can exceed the buffer. The
  // append below is therefore limited to the 63 characters that can be there.
  const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // Only numbers go through here; 64 bytes hold any of them.
  if (length > 0) out.append(buffer, std::min(static_cast<std::size_t>(length), sizeof buffer - 1));
}

// Characters [from, from + 6) of the event time stamp; a short stamp is
// filled with blanks so that the columns stay in place.
void appendDateHalf(std::string& out, const std::string& date, std::size_t from) {
  // For the date 2401, the half from 0 gives 2401 and two blanks, and the half from 6 gives six
  // blanks. Characters after the twelfth are never read.
  for (std::size_t i = from; i < from + kDateHalfLength; ++i) out += i < date.size() ? date[i] : ' ';
}

void appendEntryLine(std::string& out, std::size_t number, const SummaryEntry& entry) {
  const EccRow& row = entry.latest;
  appendFormatted(out, " (%2zu) ", number);
  out += row.unit;
  // The sizes are unsigned, so without this test a unit of six characters would make the
  // difference wrap to a huge count.
  if (row.unit.size() < kUnitColumnWidth) out.append(kUnitColumnWidth - row.unit.size(), ' ');
  // Only the unit is padded; these texts keep their columns when they have the usual lengths of 3,
  // 2, 6 and 4. The line then has 6 + 5 + 20 = 31 characters before the separator.
  out += ' ' + row.blk + "  " + row.pos + ' ' + row.adr + ' ' + row.synd;
  // The casts match %lld whatever type the 64-bit counters are on the platform.
  appendFormatted(out, " | %5lld %5lld %7lld |", static_cast<long long>(entry.errorCount),
                  static_cast<long long>(entry.overflowSum), static_cast<long long>(entry.maskSum));
  out += ' ';
  appendTableDate(out, row.date);
  out += ' ' + row.logNo + ' ' + row.etc + ' ' + row.data0 + '_' + row.data1 + ' ' + row.ecc;
  appendFormatted(out, "    %d  %3d |\n", row.ovf, row.mask);
}

}  // namespace

void appendTableDate(std::string& out, const std::string& date) {
  appendDateHalf(out, date, 0);
  out += '_';
  appendDateHalf(out, date, kDateHalfLength);
}

std::string formatReport(int card, const FaultType& faultType, const Summary& summary) {
  std::string out;
  appendFormatted(out, " KR%d Correctable Error [", card);
  out += faultType.titleTag;
  out += "]\n\n";
  appendFormatted(out, " ERROR COUNT       = %8lld\n", static_cast<long long>(summary.totalErrors));
  appendFormatted(out, " ERROR COUNT(MASK) = %8lld\n", static_cast<long long>(summary.totalMask));
  out += "\n\n";
  out += kRule;
  out += kTableHeading;
  // Entries are printed in the order they are stored, numbered from 1.
  for (std::size_t i = 0; i < summary.entries.size(); ++i) appendEntryLine(out, i + 1, summary.entries[i]);
  out += kRule;
  return out;
}

}  // namespace krlog::ecc_summary
