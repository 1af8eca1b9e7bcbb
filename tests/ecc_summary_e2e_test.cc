// End-to-end runs of krlog_ecc_summary over staged ECC log directories, and
// over the logs that krlog_ecc_record writes.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace {

// This is where the viewer's default "../kdm/log/ECCLOG" ends up when it starts in kBesideLog:
// /var/opt/orv/kr3/kdm/../kdm/log/ECCLOG is the same folder.
constexpr const char* kEccLog = "/var/opt/orv/kr3/kdm/log/ECCLOG";
// The working folder from which the default "../kdm/log/ECCLOG" is the log
// directory's ECCLOG.
constexpr const char* kBesideLog = "/var/opt/orv/kr3/kdm";

// The strings below are built at start-up in the order they stand here: kTableHead copies kRule,
// and kEmptyLlcReport calls report(), which reads both. Moving one above what it uses would read a
// string not yet built.
const std::string kRule = std::string(135, '-') + "\n";
// Opens with a rule but has none at its end, since the entry lines follow directly; report() adds
// the closing rule.
const std::string kTableHead =
    kRule +
    "                                |       COUNT         |                     LATEST ERROR INFOMATION"
    "                                   |\n"
    "      UNIT  BLK POS ADR    SYND | ERROR OVF   MASK    | DATE          LOGNO ETC      DATA           "
    "                   ECC   OVF MASK |\n"
    "      ----- --- --- ------ ---- | ----- ----- ------- | ------------- ----- -------- ----------------"
    "----------------- ----  --- ---- |\n";

// The whole report: title, totals, table with the given entry lines.
std::string report(const std::string& title, const std::string& totals, const std::string& entryLines = "") {
  // The totals already end with a newline, so the two added here leave two blank lines before the
  // table. Without entry lines the closing rule follows the column heads at once, which is the
  // report for an empty log.
  return " " + title + "\n\n" + totals + "\n\n" + kTableHead + entryLines + kRule;
}
std::string totals(int errors, int masks) {
  char text[80];
  // Each number is right-aligned to eight places, so 3 is printed after seven spaces. The two
  // lines take 60 characters at that width, which fits the buffer with its end mark.
  std::snprintf(text, sizeof text, " ERROR COUNT       = %8d\n ERROR COUNT(MASK) = %8d\n", errors, masks);
  return text;
}
// Expected wherever no LLC row is found: the viewer then prints a full report with zero totals
// instead of an error.
const std::string kEmptyLlcReport = report("KR3 Correctable Error [LLC]", totals(0, 0));

// A row of the viewer's layout: DATE, LOGNO, CPUID, the location (UNIT, BLK,
// POS, ADR, SYND), fixed details, OVF 0 and the MASK.
std::string row(const std::string& date, const std::string& logNo, const std::string& cpuid,
                const std::string& location, int mask) {
  // The location argument carries its own four commas, so it fills five columns. OVF is fixed at
  // 0, so these rows add to the error count and the mask sum but not to the OVF count; a test that
  // needs an overflow spells its row out.
  return date + "," + logNo + "," + cpuid + "," + location +
         ",00000001,0123456789ABCDEF,FEDCBA9876543210,1A2B,0," + std::to_string(mask) + "\n";
}

// Each test gets a fixture object of its own and so a stage of its own: logs written by one test
// are not seen by the next.
class ViewerRun : public ::testing::Test {
 protected:
  void SetUp() override {
    KRLOG_SKIP_WITHOUT_NAMESPACES();
    // The folder has to exist because view() starts the viewer in it by default, also in tests
    // that stage no log.
    stage_.makeDirectory(kBesideLog);
  }

  RunResult view(std::vector<std::string> arguments, const std::string& cwd = kBesideLog) {
    // The arguments are taken by value, so putting the program's path in front changes only this
    // copy and the case tables stay as they are.
    arguments.insert(arguments.begin(), kViewerPath);
    return run(stage_, arguments, {.cwd = cwd});
  }

  Stage stage_;
};

TEST_F(ViewerRun, ArgumentErrors) {
  const std::string usage = "Error: Cannot found arguments\n"
                            "       option: \"KR number\" \"Fault Type\"  \"Path of log directory "
                            "(default:../kdm/log)\"\n";
  RunResult r = view({});
  EXPECT_EQ(r.status, 1) << r;
  EXPECT_EQ(r.out, "");
  // Only the beginning of the error text is compared, so more text may follow the usage. If the
  // output is shorter than the usage, substr gives what there is and the comparison fails without
  // throwing.
  EXPECT_EQ(r.err.substr(0, usage.size()), usage) << r;

  // The cases also fix the order of the checks: "a" alone is both no digit and too few arguments,
  // and the digit error is the one reported. "3a" shows that the whole word must be a digit, while
  // "8" gets the range message. The long path has 9 + 191 = 200 characters, one above the limit.
  const struct {
    std::vector<std::string> arguments;
    const char* err;
  } cases[] = {
      {{"a"}, "Error: Invalid argument(kr_no:digit(0-7)).\n"},
      {{"3a", "2"}, "Error: Invalid argument(kr_no:digit(0-7)).\n"},
      {{"3"}, "Error: wrong number of arguments.\n"},
      {{"3", "2", kEccLog, "x"}, "Error: wrong number of arguments.\n"},
      {{"8", "2"}, "Error: Invalid argument(kr_no:0-7).\n"},
      {{"3", "0"}, "Error: Invalid argument(err_type:1-7).\n"},
      {{"3", "8"}, "Error: Invalid argument(err_type:1-7).\n"},
      {{"3", "2", "/var/opt/" + std::string(191, 'd')}, "Error: Invalid argument(directory:at most 199 characters).\n"},
  };
  for (const auto& c : cases) {
    r = view(c.arguments);
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_EQ(r.out, "") << r;
    EXPECT_EQ(r.err, c.err) << r;
  }
}

// Both directories hold a file of the same name with different rows, so the totals tell which one
// was read: 1 error with mask 4 from the default, 2 errors with mask 9 from the given one.
TEST_F(ViewerRun, DefaultAndGivenDirectories) {
  stage_.writeFile(std::string(kEccLog) + "/KR3_LLC_AT1.csv",
                   row("261216080421", "00012", "CHIP0001", "LLC07,01,00,00A0B0,00C1", 4));
  stage_.writeFile("/var/opt/data/ecc/KR3_LLC_AT1.csv",
                   row("261216080421", "00012", "CHIP0001", "LLC07,01,00,00A0B0,00C1", 4) +
                       row("261216080422", "00013", "CHIP0001", "LLC07,01,00,00A0B0,00C1", 5));

  const std::string oneRow = " ( 1) LLC07 01  00 00A0B0 00C1 |     1     0       4 | 261216_080421 00012 00000001 "
                             "0123456789ABCDEF_FEDCBA9876543210 1A2B    0    4 |\n";
  // Rows of one location merge into one entry: the counts add up (2 errors, mask 4 + 5 = 9), while
  // the right-hand part shows the newer row alone, with log 00013 and its own mask 5.
  const std::string twoRows = " ( 1) LLC07 01  00 00A0B0 00C1 |     2     0       9 | 261216_080422 00013 00000001 "
                              "0123456789ABCDEF_FEDCBA9876543210 1A2B    0    5 |\n";
  // Started in "/", the default path leads to /kdm/log/ECCLOG, where nothing is staged. The given
  // ".../kdm/log" gives an empty report although its ECCLOG subfolder holds a matching file, so no
  // ECCLOG is appended to a given path. An absent directory is no error either: status 0 and
  // nothing on stderr.
  const struct {
    std::vector<std::string> arguments;
    std::string cwd;
    std::string out;
  } cases[] = {
      // ../kdm/log/ECCLOG below the working folder.
      {{"3", "2"}, kBesideLog, report("KR3 Correctable Error [LLC]", totals(1, 4), oneRow)},
      {{"3", "2"}, "/", kEmptyLlcReport},
      // A given directory is used as it stands.
      {{"3", "2", "/var/opt/data/ecc"}, "/", report("KR3 Correctable Error [LLC]", totals(2, 9), twoRows)},
      {{"3", "2", "/var/opt/orv/kr3/kdm/log"}, kBesideLog, kEmptyLlcReport},
      {{"3", "2", "/var/opt/absent"}, kBesideLog, kEmptyLlcReport},
  };
  for (const auto& c : cases) {
    const RunResult r = view(c.arguments, c.cwd);
    EXPECT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.err, "") << r;
    EXPECT_EQ(r.out, c.out) << r;
  }
}

// The header line is not counted, and the mask total is 1 + 128 + 27 = 156. MCU3 merges two rows
// to 1 + 27 = 28 and comes first because its latest error (261203) is newer than that of MCU0
// (261202).
TEST_F(ViewerRun, ReportByteForByte) {
  // A header line, two locations, and a last line without its newline.
  std::string log = "DATE,LOGNO,CPUID,UNIT,BLK,POS,ADR,SYND,ETC,DATA0,DATA1,ECC,OVF,MASK\n";
  log += row("261201000000", "00001", "CHIP0001", "MCU3,CH1,02,0012AB,00F1", 1);
  // Written out because row() cannot set OVF to 1; this row gives the 1 in the OVF count of the
  // second entry.
  log += "261202000000,00002,CHIP0001,MCU0,CH7,1F,FFFFFF,0000,DEADBEEF,0000000000000000,0000000000000001,00FF,1,128\n";
  log += row("261203000000", "00003", "CHIP0001", "MCU3,CH1,02,0012AB,00F1", 27);
  // Drops the last newline. If an unfinished last line were ignored, the totals would fall to 2
  // errors and mask 129.
  log.pop_back();
  stage_.writeFile("/var/opt/data/KR0_MCU_AT1.csv", log);

  const RunResult r = view({"0", "1", "/var/opt/data"});
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.err, "");
  // Title, totals and entries are spelled out here instead of going through report(), so a mistake
  // in that helper cannot hide a change in the viewer's layout. The table head and the rule still
  // come from the shared constants.
  EXPECT_EQ(r.out,
            " KR0 Correctable Error [MCU]\n"
            "\n"
            " ERROR COUNT       =        3\n"
            " ERROR COUNT(MASK) =      156\n"
            "\n"
            "\n" +
                kTableHead +
                " ( 1) MCU3  CH1  02 0012AB 00F1 |     2     0      28 | 261203_000000 00003 00000001 "
                "0123456789ABCDEF_FEDCBA9876543210 1A2B    0   27 |\n"
                " ( 2) MCU0  CH7  1F FFFFFF 0000 |     1     1     128 | 261202_000000 00002 DEADBEEF "
                "0000000000000000_0000000000000001 00FF    1  128 |\n" +
                kRule);
}

TEST_F(ViewerRun, SixteenNewestLocationsOfTheNewestChip) {
  // Rows of an older chip, then 17 locations of the new one (the first, 0x10,
  // the oldest), two rows each.
  std::string log = row("261101000000", "00001", "OLDCHIP", "MCU1,CH0,00,000010,0000", 100);
  log += row("261101000001", "00002", "OLDCHIP", "MCU1,CH0,00,000099,0000", 100);
  for (int round = 0; round < 2; ++round) {
    // Every location is written once per round, so the last round decides the order. Its rows
    // share one date and log number, which leaves their place in the file to tell them apart: 0x20
    // is the newest, 0x11 the sixteenth and 0x10 the seventeenth.
    for (int location = 0x10; location <= 0x20; ++location) {
      char adr[8];
      std::snprintf(adr, sizeof adr, "%06X", location);
      log += row("2612010000" + std::to_string(10 + round), "00100", "NEWCHIP",
                 std::string("MCU1,CH0,00,") + adr + ",0000", 1);
    }
  }
  stage_.writeFile(std::string(kEccLog) + "/KR5_MCU_AT1.csv", log);

  const RunResult r = view({"5", "1"});
  ASSERT_EQ(r.status, 0) << r;
  // The totals cover all 17 locations, 17 x 2 = 34, including the one that the table leaves out.
  // The two rows of OLDCHIP would have raised them to 36 errors and mask 234.
  EXPECT_NE(r.out.find(totals(34, 34)), std::string::npos) << r;
  EXPECT_NE(r.out.find(" ( 1) MCU1  CH0  00 000020 0000 |     2     0       2 |"), std::string::npos) << r;
  EXPECT_NE(r.out.find(" (16) MCU1  CH0  00 000011 0000 |     2     0       2 |"), std::string::npos) << r;
  EXPECT_EQ(r.out.find("(17)"), std::string::npos) << r;
  // The spaces tie the search to the address column: a time such as 261201_000010 has an
  // underscore before the same digits. The older chip has a row at this address too, so neither
  // chip may show it.
  EXPECT_EQ(r.out.find(" 000010 "), std::string::npos) << r;
  EXPECT_EQ(r.out.find("000099"), std::string::npos) << r;
}

// A log whose oldest line is 256 MiB of NUL bytes: the rows after it are
// counted, and the line is read in about the time a pass over the file takes
// (searching the line again for every block took 16 s).
TEST_F(ViewerRun, AHugeLineBeforeTheRowsIsReadInLinearTime) {
  std::string log(std::size_t{256} << 20, '\0');
  // The leading newline ends the line of NUL bytes; without it the first row would be part of that
  // line and would not be counted.
  log += "\n" + row("261201000000", "00001", "CHIP0001", "MCU3,CH1,02,0012AB,00F1", 4);
  log += row("261202000000", "00002", "CHIP0001", "MCU3,CH1,02,0012AB,00F1", 5);
  stage_.writeFile("/var/opt/data/KR0_MCU_AT1.csv", log);
  log = std::string();

  // Calls run() directly because view() takes no timeout. The limit lies below the 16 s quoted
  // above, so a return to that behaviour fails the test.
  const RunResult r = run(stage_, {kViewerPath, "0", "1", "/var/opt/data"}, {.timeout = std::chrono::seconds(12)});
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_FALSE(r.timedOut);
  EXPECT_NE(r.out.find(totals(2, 9)), std::string::npos) << r;
}

// The recorder's card, as its INFO.txt names it, and one recorded event.
EventFixture recordedEvent(const std::string& card, const std::string& logNumber, const std::string& stamp,
                           const std::string& unit, const std::string& errorCode, const std::string& dumpKind,
                           const RegisterDump& dump, const CardInfoFile& info = {}) {
  // The tests later pass event.name.stem() to the recorder, so the name parts set here decide
  // which event it records. With the default info the card is board BOARDA, serial 1234, and that
  // pair names the CSV file.
  EventFixture event;
  event.name.card = card;
  event.name.stamp = stamp;
  event.name.logNumber = logNumber;
  event.name.category = "CRCT_" + unit;
  event.name.errorCode = errorCode;
  event.addInfo(info);
  event.addDump(dumpKind, dump);
  return event;
}

// MCU3 channel 2; the recorder writes
// MCU3,21,0C,005A5B5C,00E1,00000000,0000000000000000,F0F1F2F3F4F5F6F7,0000,0,18.
RegisterDump mcuDump() {
  // The bytes mostly count up, so a wrongly cut field shows in the row: ADR 005A5B5C has the three
  // low bytes of the word ending in 125A5B5C, SYND 00E1 the second byte of E0E1E2E3E4E5E6E7, and
  // the second data word arrives whole.
  return RegisterDump{{{0x805570A0, {0}}, {0x805570C0, {0}}, {0x805572A0, {0}}, {0x805572C0, {0}},
                       {0x805574A0, {0x4000000000000000}}, {0x805574C0, {0}},
                       {0x805574E8, {0xB0B1B2B3125A5B5C}}, {0x805574F8, {0xE0E1E2E3E4E5E6E7}},
                       {0x80557530, {0xF0F1F2F3F4F5F6F7}}, {0x80557578, {0x9C00000000000000}}}};
}

// VCC1 side B; the recorder writes
// VCC1,MEM-B,01,00000040,4500,00000000,0000000000000000,D0D1D2D300000000,5700,1,63.
RegisterDump vccDump() {
  // Of the word D0D1D2D3D4D5D6D7 the row keeps the upper four bytes and has zeros for the rest.
  // The second entry holds three words under one address, unlike the single-word entries of
  // mcuDump().
  return RegisterDump{{{0x805003A0, {0x02100000007F0000}},
                       {0x88E87018, {0x0000000000000010, 0xD0D1D2D3D4D5D6D7, 0x00000000000000C5}}}};
}

TEST_F(ViewerRun, ViewsWhatTheRecorderRecorded) {
  stage_.writeFile("/etc/group", "root:x:0:\nkradmin:x:4242:\n");
  // A different board sends the KR1 event to a second CSV file, so the viewer has to find each
  // card's rows among several files.
  const CardInfoFile otherCard{.boardName = "BOARDB", .boardSerial = "5678", .chipSerial = "CHIP0002"};
  const EventFixture events[] = {
      recordedEvent("KR3", "00012", "261216080421", "MCU", "53", "MCU_AT1", mcuDump()),
      recordedEvent("KR1", "00013", "261216083000", "MCU", "53", "MCU_AT1", mcuDump(), otherCard),
      recordedEvent("KR3", "00014", "261216090000", "MCU", "53", "MCU_AT1", mcuDump()),
      recordedEvent("KR3", "00015", "261216091500", "VCC", "9b", "VCC_AT1", vccDump()),
  };
  for (const EventFixture& event : events) {
    stage_.writeEventDirectory(kLogDirectory, event);
    // The events are recorded one by one in the order of their dates, and a failed run ends the
    // test, since the reports below depend on all four rows.
    const RunResult recorded = run(stage_, {kRecorderPath, event.name.stem()});
    ASSERT_EQ(recorded.status, 0) << recorded;
  }
  // The recorder's files are named after the board, not after the KR number the viewer is asked
  // for, so the viewer cannot pick them by a name such as KR3_MCU_AT1.csv.
  ASSERT_TRUE(stage_.exists(std::string(kEccLog) + "/BOARDA_1234_MCU_AT1.csv"));
  ASSERT_TRUE(stage_.exists(std::string(kEccLog) + "/BOARDB_5678_MCU_AT1.csv"));

  // KR3 has two MCU events at one location, giving mask 18 + 18 = 36 with log 00014 as the latest;
  // the KR1 event with the same dump stays out of that sum. KR0 has no rows, and its report is
  // empty although MCU logs exist.
  const struct {
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      {{"3", "1"},
       report("KR3 Correctable Error [MCU]", totals(2, 36),
              " ( 1) MCU3  21  0C 005A5B5C 00E1 |     2     0      36 | 261216_090000 00014 00000000 "
              "0000000000000000_F0F1F2F3F4F5F6F7 0000    0   18 |\n")},
      {{"1", "1", kEccLog},
       report("KR1 Correctable Error [MCU]", totals(1, 18),
              " ( 1) MCU3  21  0C 005A5B5C 00E1 |     1     0      18 | 261216_083000 00013 00000000 "
              "0000000000000000_F0F1F2F3F4F5F6F7 0000    0   18 |\n")},
      // The chip controller memory errors shown as ARM are the recorder's VCC rows.
      {{"3", "5"},
       report("KR3 Correctable Error [ARM]", totals(1, 63),
              " ( 1) VCC1  MEM-B  01 00000040 4500 |     1     1      63 | 261216_091500 00015 00000000 "
              "0000000000000000_D0D1D2D300000000 5700    1   63 |\n")},
      {{"0", "1"}, report("KR0 Correctable Error [MCU]", totals(0, 0))},
      {{"3", "2"}, kEmptyLlcReport},
  };
  for (const auto& c : cases) {
    const RunResult r = view(c.arguments);
    EXPECT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.err, "") << r;
    EXPECT_EQ(r.out, c.out) << r;
  }

  // A log of the viewer's own layout for the card is read instead.
  stage_.writeFile(std::string(kEccLog) + "/KR3_MCU_AT1.csv",
                   row("261216100000", "00020", "CHIP0001", "MCU5,CH1,02,0012AB,00F1", 2));
  // The totals are those of the new file alone. Had its row been added to the recorder's two, they
  // would be 3 errors and mask 38.
  const RunResult own = view({"3", "1"});
  EXPECT_NE(own.out.find(totals(1, 2)), std::string::npos) << own;
  EXPECT_NE(own.out.find(" ( 1) MCU5 "), std::string::npos) << own;
}

// Values crafted to add columns to the recorder's row (a chip serial number
// with commas, a card word with commas) do not move the viewer's columns:
// the row still shows MCU3 and its own counts. (A name with a newline is
// refused by the recorder.)
TEST_F(ViewerRun, CraftedValuesDoNotShiftTheRecordedColumns) {
  stage_.writeFile("/etc/group", "root:x:0:\nkradmin:x:4242:\n");
  // Written as it stands, this serial number would add three columns after CPUID, and the viewer
  // would take FAKE as the unit, 99999 as BLK and ZZ as POS.
  const CardInfoFile crafted{.chipSerial = "C3X0004567,FAKE,99999,ZZ"};
  // The second card word begins with "KR3,", so with its commas kept it would pass for a KR3 row.
  // Both events use the default board and hence the same CSV file.
  const EventFixture events[] = {
      recordedEvent("KR3", "00012", "261216080421", "MCU", "53", "MCU_AT1", mcuDump(), crafted),
      recordedEvent("KR3,FAKE,KR3", "00013", "261216090000", "MCU", "53", "MCU_AT1", mcuDump(), crafted),
  };
  for (const EventFixture& event : events) {
    stage_.writeEventDirectory(kLogDirectory, event);
    const RunResult recorded = run(stage_, {kRecorderPath, event.name.stem()});
    ASSERT_EQ(recorded.status, 0) << recorded;
  }
  const RunResult r = view({"3", "1"});
  EXPECT_EQ(r.status, 0) << r;
  // Only the first event counts for KR3: 1 error, mask 18, and log 00012 as the latest although
  // 00013 has a later date.
  EXPECT_EQ(r.out, report("KR3 Correctable Error [MCU]", totals(1, 18),
                          " ( 1) MCU3  21  0C 005A5B5C 00E1 |     1     0      18 | 261216_080421 00012 00000000 "
                          "0000000000000000_F0F1F2F3F4F5F6F7 0000    0   18 |\n"))
      << r;
}

}  // namespace
}  // namespace krlog::testbench
