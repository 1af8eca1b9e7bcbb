// krlog_analysis's report at its installed path: the share of blame between
// the card and the host, the system-log messages of a report, and the FRU
// table's failures, each on a small event packed with the system tar and
// tables read through the real reader program.

#include <sys/syslog.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace {

// Core 3: the scalar processor summary (80530C80 bit 4) with a group register
// below it and two leaves; the processor network summary (bit 5) with the
// core's EVL parity bit (80418910 bit 8) below it. The chip's DMA summary
// (80500318 bit 5) with a descriptor leaf, and the board environment bit
// (80500318 bit 24).
constexpr const char* kDefinitions =
    "# test definitions\n"
    "ATT0@EIA3@4@0x80500300@3@0x80530C80@4@SUM@CORE03 scalar processor summary\n"
    "ATT0@EIA3@5@0x80500300@3@0x80530C80@5@SUM@CORE03 processor network summary\n"
    "ATT0@EIA30@0@0x80530C80@4@0x80418900@0@SUM@CORE03 scalar processor group\n"
    "ATT0@EIA30A@5@0x80418900@0@0x80418908@5@UE@leaf A\n"
    "ATT0@EIA30B@4@0x80418900@0@0x80418908@6@UE@leaf B\n"
    "ATT0@EIA31EVLP@8@0x80530C80@5@0x80418910@8@UE@EVL parity\n"
    "ATT0@EIG@5@0x80500300@60@0x80500318@5@SUM@DMA summary\n"
    "ATT0@EIG1621@56@0x80500318@5@0x80500508@21@UE@DMA descriptor RAM\n"
    "ATT0@ENVERR@4@0x80500300@61@0x80500318@24@UE@board environment\n";

// One bit to set in the staged register dump; stageEvent hands the pair to RegisterDump::setBit.
struct Bit {
  std::uint32_t address;
  unsigned bit;
};
using Bits = std::vector<Bit>;

// The paths from the core 3 summaries down to their leaves.
const Bits kCore3LeafA = {{0x80530C80, 4}, {0x80418900, 0}, {0x80418908, 5}};
// Follows the EIA31EVLP row: its upper bit 80530C80/5 first, then the leaf 80418910/8. The
// definitions hang that summary below 80500300 bit 3, which none of these lists set.
const Bits kCore3Parity = {{0x80530C80, 5}, {0x80418910, 8}};
const Bits kDmaDescriptor = {{0x80500318, 5}, {0x80500508, 21}};
// A single bit is enough here, because the ENVERR row is itself a UE leaf with no summary row of
// its own between it and 80500300.
const Bits kBoardEnvironment = {{0x80500318, 24}};

// Takes the left side by value, so joining two paths leaves the shared constants unchanged:
// kCore3LeafA + kCore3Parity gives five bits, three and then two.
Bits operator+(Bits a, const Bits& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The defaults describe a core event without error bits, and a case names only what differs.
// Designated initializers must follow the declaration order, so moving a field here breaks cases
// such as {.status = ..., .bits = ...}.
struct Event {
  std::string category = "ERR_CORE";
  std::string errorCode = "03";
  std::string status = "ST=0000";
  Bits bits;
  std::string fruTable = "V3SPAZ5:1:CORE03 SP:A:plain note of leaf A\n";
  CardInfoFile card;
};

// Stages the sealed tables, the event's archive and its summary line.
void stageEvent(const Stage& stage, const Event& event) {
  stage.writeSealedTable(kDefinitionTablePath, kDefinitions);
  stage.writeSealedTable(kFruTablePath, event.fruTable);
  EventFixture fixture;
  fixture.name.category = event.category;
  fixture.name.errorCode = event.errorCode;
  RegisterDump dump;
  for (const Bit& bit : event.bits) dump.setBit(bit.address, bit.bit);
  // Both words are zero, so this block reports no error, but it gives the dump a block even when
  // event.bits is empty.
  dump.blocks.push_back({0x805080F0, {0, 0}});
  fixture.addDump("EIF", dump).addInfo(event.card);
  stage.writeEventArchive(kLogDirectory, fixture);
  // Built from the fixture's own name, so that the summary line and the archive describe the same
  // event. The title text is the same for each category; the heartbeat test still expects "ERROR
  // HEARTBEAT".
  SummaryLine line = summaryLineFor(fixture.name, "ERROR_CORE(03)");
  line.status = event.status;
  stage.writeFile(kSummaryPath, summaryLine(line));
}

// Log number 12 is the staged event, shown as 00012 in the messages. Only the syslog variant
// captures datagrams, so r.syslog is of use only with syslog = true.
RunResult analyse(const Stage& stage, bool syslog = false) {
  if (syslog) return run(stage, {kAnalysisPath, "12", "-syslog"}, {.captureSyslog = true});
  return run(stage, {kAnalysisPath, "12"});
}

// The table's rows: the lines between the rule and "    Note:".
std::string tableRows(const std::string& out) {
  const std::string rule = std::string(80, '-') + "\n";
  const std::size_t start = out.find(rule);
  const std::size_t end = out.find("    Note:\n");
  // The placeholder equals no expected rows, so a missing table fails the comparison visibly.
  // Checking end < start is enough for the unsigned subtraction below: the rule and the note
  // heading cannot overlap, so a later heading starts at least 81 characters after start.
  if (start == std::string::npos || end == std::string::npos || end < start) return "(no table)";
  return out.substr(start + rule.size(), end - start - rule.size());
}

// A row is 96 columns wide plus its newline; the percentage field takes columns 21 to 28. The
// empty line after it belongs to the expected text.
constexpr const char* kOwnRows =
    "    KR                 100   BOARDA                      1234         0b:00.0                   \n"
    "\n";

std::string splitRows(const char* cardPercent, const char* hostPercent) {
  // The count 97 keeps the row and its newline but drops the empty line, so the host's row follows
  // directly. cardPercent must be 8 characters wide, or the columns after it shift: "  100   "
  // becomes "   95   ".
  std::string card(kOwnRows, 97);
  card.replace(21, 8, cardPercent);
  return card + "    KH                  " + hostPercent + "   Other(MB,PCIe-riser,CPU etc)\n\n";
}

struct ShareCase {
  const char* name;
  Event event;
  std::string rows;
};

class ReportShare : public testing::TestWithParam<ShareCase> {};

TEST_P(ReportShare, ShowsTheCardAndTheHostShare) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  Stage stage;
  stageEvent(stage, GetParam().event);
  const RunResult r = analyse(stage);
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(tableRows(r.out), GetParam().rows) << r;
}

// In each pair the shares add up to 100. The padding is part of the value: 8 characters for the
// card, 2 for the host.
const std::string k95 = splitRows("   95   ", " 5");
const std::string k90 = splitRows("   90   ", "10");
const std::string k25 = splitRows("   25   ", "75");

// The first two cases set the same bits and differ only in the FRU table: a note starting with
// "EIA30A.5" turns 100 into 25/75, while the plain default note leaves the card alone. Adding the
// parity path cancels that split, and "EIA30A.4" gives 90/10. A status of ST=0001 gives 95/5
// although a cause is present. The names become test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EndToEnd, ReportShare,
    testing::Values(
        ShareCase{"OwnWhenACauseIsFound", {.bits = kCore3LeafA}, kOwnRows},
        ShareCase{"Split25ForCoreNoteFive",
                  {.bits = kCore3LeafA, .fruTable = "V3SPAZ5:1:u:a:EIA30A.5 register file\n"},
                  k25},
        ShareCase{"NoSplit25WhenTheCoreHasItsParityBit",
                  {.bits = kCore3LeafA + kCore3Parity, .fruTable = "V3SPAZ5:1:u:a:EIA30A.5 register file\n"},
                  kOwnRows},
        ShareCase{"Split90ForCoreNoteFour",
                  {.bits = kCore3LeafA, .fruTable = "V3SPAZ5:1:u:a:EIA30A.4 register file\n"},
                  k90},
        ShareCase{"Split95WithoutACause", {}, k95},
        ShareCase{"Split95WhenTheStatusIsNotNormal", {.status = "ST=0001", .bits = kCore3LeafA}, k95},
        ShareCase{"Split95ForALinkDown", {.category = "ERR_LINK", .errorCode = "d0"}, k95},
        ShareCase{"Split95ForAnEnvironmentNoteOfAnEventWithoutUnit",
                  {.category = "ERR_CCMN",
                   .errorCode = "ff",
                   .bits = kBoardEnvironment,
                   .fruTable = "VDGENVEZ4:1:u:a:ENVERR.4 board sensor\n"},
                  k95},
        ShareCase{"Split25ForChipNote56",
                  {.category = "ERR_CHIP",
                   .errorCode = "48",
                   .bits = kDmaDescriptor,
                   .fruTable = "VDMU621Z56:1:u:a:EIG1621.56 descriptor RAM\n"},
                  k25},
        ShareCase{"OwnForACategoryWithoutRule", {.category = "XXX_YYY"}, kOwnRows}),
    [](const testing::TestParamInfo<ShareCase>& param) { return std::string(param.param.name); });

TEST(ReportSyslog, SendsTitleNotesAndCardLineAndWritesNothingElse) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  Stage stage;
  // This is the event that gives 25/75 on the console, yet the expected messages mention neither
  // the percentages nor the host.
  stageEvent(stage, {.bits = kCore3LeafA, .fruTable = "V3SPAZ5:1:u:a:EIA30A.5 register file\n"});
  const RunResult r = analyse(stage, true);
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.syslogTexts(), (std::vector<std::string>{
                                 "LOG_NO.00012: KR0: ERROR CORE [03]",
                                 "LOG_NO.00012: KR0: CORE03 Scalar Processor failure",
                                 "LOG_NO.00012: KR0: KR card: BOARDA   serial no: 1234   Bus ID: 0b:00.0 ",
                             }))
      << r;
  // Facility and severity share the datagram's leading priority number: LOG_DAEMON (24) plus
  // LOG_NOTICE (5) makes 29. The exact list compared above also ensures that this loop has
  // datagrams to check.
  for (const std::string& datagram : r.syslog) {
    const SyslogRecord record = parseSyslogDatagram(datagram);
    EXPECT_EQ(record.facility, LOG_DAEMON) << datagram;
    EXPECT_EQ(record.severity, LOG_NOTICE) << datagram;
  }
}

TEST(ReportSyslog, HeartbeatSendsTheAdviceAndKeepsPercentSigns) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  Stage stage;
  Event heartbeat{.category = "ERR_HTBT", .errorCode = "d3"};
  // Passed to a printf-style function as the format, this name would be altered: %s and %n would
  // consume arguments and %% would shrink to one sign. The card line must show it unchanged.
  heartbeat.card.boardName = "KR%s%n%%";
  // Without a serial number, the card line is expected to show "serial no: 0".
  heartbeat.card.boardSerial = std::nullopt;
  stageEvent(stage, heartbeat);
  const RunResult r = analyse(stage, true);
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.syslogTexts(), (std::vector<std::string>{
                                 "LOG_NO.00012: KR0: ERROR HEARTBEAT",
                                 "LOG_NO.00012: KR0: HeartBeat Failure",
                                 "LOG_NO.00012: KR0: There may be a problem on the power supply or the PCI bus.",
                                 "LOG_NO.00012: KR0: Please check LED.",
                                 "LOG_NO.00012: KR0: KR card: KR%s%n%%   serial no: 0   Bus ID: 0b:00.0 ",
                             }))
      << r;
}

struct FruFailureCase {
  const char* name;
  // Runs after stageEvent, so it damages an installation that was complete. A plain function
  // pointer suffices because the lambdas below capture nothing.
  void (*spoil)(const Stage&);
};

// GoogleTest finds these overloads through the parameter's namespace and prints the case name
// instead of the object's raw bytes.
void PrintTo(const FruFailureCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const ShareCase& c, std::ostream* os) { *os << c.name; }

// Standard error less the lines of the signature library, which reports a
// refused table on its own.
std::string analyserErrors(const std::string& err) {
  std::string kept;
  std::size_t start = 0;
  while (start < err.size()) {
    std::size_t end = err.find('\n', start);
    // Moves end past the newline, or to the end of the text for an unterminated last line, so that
    // start advances on each pass and the loop ends.
    end = end == std::string::npos ? err.size() : end + 1;
    // 11 is the length of "sealcheck: ". compare() clips at the end of the text, so a shorter last
    // line simply differs and is kept.
    if (err.compare(start, 11, "sealcheck: ") != 0) kept += err.substr(start, end - start);
    start = end;
  }
  return kept;
}

class ReportFruTableFailure : public testing::TestWithParam<FruFailureCase> {};

TEST_P(ReportFruTableFailure, EndsTheRunBeforeAnyReportOutput) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  Stage stage;
  // With its table intact this event reports normally (case OwnWhenACauseIsFound), so the failure
  // comes from what spoil() does.
  stageEvent(stage, {.bits = kCore3LeafA});
  GetParam().spoil(stage);

  const RunResult console = analyse(stage);
  EXPECT_EQ(console.status, 1) << console;
  EXPECT_EQ(console.out, "");
  EXPECT_EQ(analyserErrors(console.err), "Error : Program file open error.\n");

  const RunResult syslog = analyse(stage, true);
  EXPECT_EQ(syslog.status, 1) << syslog;
  EXPECT_EQ(syslog.out, "");
  EXPECT_EQ(analyserErrors(syslog.err), "");
  // The message moves from standard error to the system log, with the log number in front but
  // without the "KR0: " that report lines carry.
  EXPECT_EQ(syslog.syslogTexts(), std::vector<std::string>{"LOG_NO.00012: Error : Program file open error."})
      << syslog;
}

// The second table carries the normal seal, so it fails by its content: its last line has two
// fields where a full row has five.
INSTANTIATE_TEST_SUITE_P(
    EndToEnd, ReportFruTableFailure,
    testing::Values(
        FruFailureCase{"Missing", [](const Stage& stage) { stage.remove(kFruTablePath); }},
        FruFailureCase{"CommentsAndBlankLinesOnly",
                       [](const Stage& stage) { stage.writeSealedTable(kFruTablePath, "# none\n\n  V3SPAZ5:1\n"); }},
        FruFailureCase{"SealedByAnUntrustedKey",
                       [](const Stage& stage) {
                         // The row itself is complete, which leaves the stranger's key as the
                         // reason for the refusal.
                         stage.writeSealedTable(kFruTablePath, "V3SPAZ5:1:u:a:n\n", kTableIntegrityId, kTableTag,
                                                strangerKeyPair());
                       }}),
    [](const testing::TestParamInfo<FruFailureCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace krlog::testbench
