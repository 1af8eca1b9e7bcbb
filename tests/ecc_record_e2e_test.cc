// End-to-end runs of krlog_ecc_record over a staged log directory.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "tests/ecc_record_run.h"
#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace {

constexpr gid_t kKradminGid = 4242;
constexpr const char* kEccBackup = "/var/opt/orv/kr3/kdm/log/ECCLOG_BAK";


// MCU0 with all eight channels' flags and masks clear.
RegisterDump quietMcu0() {
  RegisterDump dump;
  for (std::uint32_t channel = 0; channel < 8; ++channel) {
    dump.blocks.push_back({0x805510A0 + channel * 0x200, {0}});
    dump.blocks.push_back({0x805510C0 + channel * 0x200, {0}});
  }
  return dump;
}

std::string readHostText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct UnitCase {
  const char* name;
  const char* unit;
  const char* errorCode;
  const char* dumpKind;
  RegisterDump dump;
  const char* csvFile;
  const char* row;  // UNIT through CNT
};

// One register map per branch worth seeing through the program: the file a
// unit's row goes to and the row as written.
TEST_F(RecorderRun, MemoryUnitRows) {
  const UnitCase cases[] = {
      {"MCU channel", "MCU", "53", "MCU_AT1", mcuDump(), "BOARDA_1234_MCU_AT1.csv", kMcuRow},
      {"MCU no channel", "MCU", "50", "MCU_AT1",
       quietMcu0(),
       "BOARDA_1234_MCU_AT1.csv",
       "MCU0,MCUX,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      {"LLC bank 10 block 1", "LLC", "62", "LLC_AT1",
       RegisterDump{{{0x80575000, {0}}, {0x80575100, {0x0800000000000000}}}}, "BOARDA_1234_LLC_AT1.csv",
       "LLC10,01,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      {"LTC core 0 slice 0, kind 4", "LTC", "B8", "LTC_AT1",
       RegisterDump{{{0x8271F010, {0x0000000100000000}}, {0x8271F060, {0x0101000000000000}},
                     {0x8271F830, {0x1000100000000000}}}},
       "BOARDA_1234_LTC_AT1.csv",
       "CORE00,L00,04,00000000,0000,00000000,0000000000000000,0000000000000000,0000,1,128\n"},
      {"VCC1 side B", "VCC", "9b", "VCC_AT1",
       RegisterDump{{{0x805003A0, {0x02100000007F0000}},
                     {0x88E87018, {0x0000000000000010, 0xD0D1D2D3D4D5D6D7, 0x00000000000000C5}}}},
       "BOARDA_1234_VCC_AT1.csv",
       "VCC1,MEM-B,01,00000040,4500,00000000,0000000000000000,D0D1D2D300000000,5700,1,63\n"},
  };
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(c.name);
    stage_.remove(kEccLog);
    EventFixture event = recorderEvent(c.unit, c.errorCode);
    event.addDump(c.dumpKind, c.dump);
    RunResult r = record(event);
    ASSERT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.out, "") << r;
    EXPECT_EQ(r.err, "") << r;
    EXPECT_EQ(csv(c.csvFile), std::string(kHeader) + kIdentity + c.row);
  }
}

TEST_F(RecorderRun, CsvLifeCycle) {
  const std::string row = std::string(kIdentity) + kMcuRow;
  const std::string file = std::string(kEccLog) + "/BOARDA_1234_MCU_AT1.csv";

  // New file: header and row, mode 0664 under the recorder's umask.
  ASSERT_EQ(record(mcuEvent()).status, 0);
  EXPECT_EQ(stage_.readFile(file), kHeader + row);
  struct stat info {};
  ASSERT_EQ(::stat(stage_.hostPath(file).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0664u);

  // Appended: one more row, no second header.
  ASSERT_EQ(record(mcuEvent()).status, 0);
  EXPECT_EQ(stage_.readFile(file), kHeader + row + row);

  // A last line without its newline is ended before the row.
  stage_.writeFile(file, std::string(kHeader) + "cut short");
  ASSERT_EQ(record(mcuEvent()).status, 0);
  EXPECT_EQ(stage_.readFile(file), kHeader + std::string("cut short\n") + row);

  // An existing empty file gets the header.
  stage_.writeFile(file, "");
  ASSERT_EQ(record(mcuEvent()).status, 0);
  EXPECT_EQ(stage_.readFile(file), kHeader + row);
}

TEST_F(RecorderRun, LogDirectoryArgumentAndDirectoryModes) {
  const std::string logDirectory = "/var/opt/elsewhere/log";
  stage_.makeDirectory(logDirectory + "/ECCLOG_BAK", 0700);  // an existing directory gets its mode again
  EventFixture event = mcuEvent();
  stage_.writeEventDirectory(logDirectory, event);
  RunResult r = run(stage_, {kRecorderPath, logDirectory, event.name.stem()});
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(stage_.readFile(logDirectory + "/ECCLOG/BOARDA_1234_MCU_AT1.csv"), std::string(kHeader) + kIdentity + kMcuRow);
  EXPECT_FALSE(stage_.exists(kEccLog));
  for (const std::string& directory : {logDirectory + "/ECCLOG", logDirectory + "/ECCLOG_BAK"}) {
    struct stat info {};
    ASSERT_EQ(::stat(stage_.hostPath(directory).c_str(), &info), 0) << directory;
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0775u) << directory;
    EXPECT_EQ(info.st_uid, 0u) << directory;
    EXPECT_EQ(info.st_gid, kKradminGid) << directory;
  }
}

TEST_F(RecorderRun, MissingGroupStopsAfterTheDirectories) {
  stage_.writeFile("/etc/group", "root:x:0:\nadm:x:4:\n");
  RunResult r = record(mcuEvent());
  EXPECT_EQ(r.status, 1) << r;
  EXPECT_EQ(r.out, "Error: groupid: kradmin not found.\n");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(stage_.exists(kEccLog));
  EXPECT_TRUE(stage_.exists(kEccBackup));
  EXPECT_FALSE(stage_.exists(std::string(kEccLog) + "/BOARDA_1234_MCU_AT1.csv"));
}

struct ErrorCase {
  const char* name;
  std::vector<std::string> arguments;  // after the program
  std::string err;
  bool directoriesPrepared;
};

TEST_F(RecorderRun, Refusals) {
  const std::string log = kLogDirectory;
  // Events on disk for the cases below.
  EventFixture errEvent = recorderEvent("MCU", "53");
  errEvent.name.category = "ERR_MCU";
  EventFixture lowerUnit = recorderEvent("mcu", "53");
  EventFixture longUnit = recorderEvent("MCU0", "53");
  EventFixture noDump = recorderEvent("MCU", "53");
  noDump.name.logNumber = "00013";
  EventFixture noData = recorderEvent("LLC", "58");
  noData.add("LLC_AT1.tbl", RegisterDump{{{0x80561000, {0}}}}.table());
  EventFixture badCode = recorderEvent("MCU", "56");
  badCode.addDump("MCU_AT1", mcuDump());
  EventFixture noIds = recorderEvent("MCU", "53");
  noIds.name.logNumber = "00014";
  noIds.members.clear();
  noIds.addInfo({.boardSerial = ""});
  EventFixture longCard = mcuEvent();
  longCard.name.card = std::string(64, 'K');
  for (const EventFixture* event :
       {&errEvent, &lowerUnit, &longUnit, &noDump, &noData, &badCode, &noIds, &longCard}) {
    stage_.writeEventDirectory(log, *event);
  }
  const std::string usageOption =
      "       option: \"Path of log directory (default:/var/opt/orv/kr3/kdm/log)\" \"Name of error log\"\n";

  const ErrorCase cases[] = {
      {"no argument", {}, "Error: Cannot found arguments\n" + usageOption, false},
      {"three arguments", {log, mcuEvent().name.stem(), "x"}, "Error: Too many arguments\n" + usageOption, false},
      {"no INFO.txt", {"KR0_1_2_CRCT_MCU_53"}, "Error: cannot open file(/var/opt/orv/kr3/kdm/log/KR0_1_2_CRCT_MCU_53/INFO.txt)\n",
       false},
      {"empty id", {noIds.name.stem()}, "Error: cannot find ids\n", false},
      {"not a correctable error", {errEvent.name.stem()}, "Error: Invalid argument(not 1BIT err).\n", true},
      {"unit in lower case", {lowerUnit.name.stem()}, "Error: Invalid argument(not 1BIT err UNIT).\n", true},
      {"unit with a digit", {longUnit.name.stem()}, "Error: Invalid argument(not 1BIT err UNIT).\n", true},
      {"no dump", {noDump.name.stem()},
       "Error: cannot open file(/var/opt/orv/kr3/kdm/log/KR0_261216080421_00013_CRCT_MCU_53/MCU_AT1.tbl)\n", true},
      {"no data file", {noData.name.stem()},
       "Error: cannot open file(/var/opt/orv/kr3/kdm/log/KR0_261216080421_00012_CRCT_LLC_58/LLC_AT1.dat)\n", true},
      {"code outside the unit", {badCode.name.stem()}, "Error: Invalid Err Code 56(0x50-55).\n", true},
      // Kept whole or refused: a card id longer than 63 characters is not cut.
      {"card id too long", {longCard.name.stem()}, "Error: card id too long(" + std::string(64, 'K') + ")\n", false},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    stage_.remove(kEccLog);
    stage_.remove(kEccBackup);
    std::vector<std::string> argv{kRecorderPath};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    RunResult r = run(stage_, argv);
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_EQ(r.out, "") << r;
    EXPECT_EQ(r.err, c.err) << r;
    EXPECT_EQ(stage_.exists(kEccLog), c.directoriesPrepared);
    if (c.directoriesPrepared) {
      EXPECT_TRUE(std::filesystem::is_empty(stage_.hostPath(kEccLog)));
    }
  }
}

TEST_F(RecorderRun, DamagedDumpStillGivesItsRow) {
  // The table promises two blocks but holds one; the data file is empty. The
  // notes go to standard output, the missing registers to standard error, and
  // the row shows what could be read: every register all ones.
  EventFixture event = recorderEvent("LLC", "58");
  event.add("LLC_AT1.tbl", encodeTable(2, {{0x80561000, 8}}));
  event.add("LLC_AT1.dat", "");
  RunResult r = record(event);
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out,
            "!!Err /var/opt/orv/kr3/kdm/log/KR0_261216080421_00012_CRCT_LLC_58/LLC_AT1.dat filesize is too small!!\n"
            "!!Err TABLE_NUMBER : 2  > ADDR_NUMBER:1!!\n");
  EXPECT_EQ(r.err, "Error: get_data() Invalid address(0x80561000).\n");
  EXPECT_EQ(csv("BOARDA_1234_LLC_AT1.csv"),
            std::string(kHeader) + kIdentity +
                "LLC00,00,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n");
}

// A CSV path that cannot be opened at all. (A full disk: the fault injection
// tests; a link or device in the CSV's place: the planted link tests.)
TEST_F(RecorderRun, RowThatCannotBeWrittenFails) {
  stage_.makeDirectory(std::string(kEccLog) + "/BOARDA_1234_MCU_AT1.csv");
  RunResult r = record(mcuEvent());
  EXPECT_EQ(r.status, 1) << r;
  EXPECT_EQ(r.err, "Error: cannot open file(/var/opt/orv/kr3/kdm/log/ECCLOG/BOARDA_1234_MCU_AT1.csv)\n") << r;
}

// Random dumps, INFO.txt contents and event names: the recorder ends normally
// every time, and its CSV files only ever hold whole rows.
TEST_F(RecorderRun, AnyInputEndsCleanly) {
  std::mt19937 random(20261216);
  auto bytes = [&random](std::size_t size) {
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(random());
    return out;
  };
  const char* units[][2] = {{"MCU", "53"}, {"LLC", "5f"}, {"LTC", "c0"}, {"VCC", "9a"}};
  const char* dumps[] = {"MCU_AT1", "LLC_AT1", "LTC_AT1", "VCC_AT1"};
  for (int round = 0; round < 8; ++round) {
    const int u = round % 4;
    EventFixture event = recorderEvent(units[u][0], units[u][1]);
    event.name.logNumber = "0000" + std::to_string(round);
    std::string table = bytes(4 + 8 * (random() % 64));
    if (round < 4) table.replace(0, 4, std::string("\x10\x00\x00\x00", 4));  // a plausible count
    event.add(std::string(dumps[u]) + ".tbl", table);
    event.add(std::string(dumps[u]) + ".dat", bytes(random() % 4096));
    RunResult r = record(event);
    EXPECT_EQ(r.signal, 0) << r;
    EXPECT_EQ(r.status, 0) << r;
  }
  for (const std::string& info : {bytes(300), std::string("KR Board Name:\x01\x02\n") + bytes(50),
                                  std::string(1000, ':') + "KR Board S/N:"}) {
    EventFixture event = mcuEvent();
    event.members.erase(event.members.begin());  // INFO.txt
    event.add("INFO.txt", info);
    RunResult r = record(event);
    EXPECT_EQ(r.signal, 0) << r;
  }
  for (const std::string& name : {std::string(), std::string("_"), std::string("____x"), std::string(300, 'K'),
                                  std::string("KR0_1_2_CRCT_MCU_") + std::string(200, 'f'), std::string("..")}) {
    RunResult r = run(stage_, {kRecorderPath, name});
    EXPECT_EQ(r.signal, 0) << r;
    EXPECT_EQ(r.status, 1) << r;
  }
  // The random INFO.txt files may have named further files; those of the
  // real card hold the two rows of each unit.
  for (const auto& entry : std::filesystem::directory_iterator(stage_.hostPath(kEccLog))) {
    const std::string content = readHostText(entry.path());
    ASSERT_EQ(content.rfind(kHeader, 0), 0u) << entry.path();
    std::size_t rows = 0;
    for (std::size_t at = std::string(kHeader).size(); at < content.size(); ++rows) {
      const std::size_t end = content.find('\n', at);
      ASSERT_NE(end, std::string::npos) << entry.path();
      EXPECT_EQ(std::count(content.begin() + at, content.begin() + end, ','), 14) << entry.path();
      at = end + 1;
    }
    if (entry.path().filename().string().starts_with("BOARDA_1234_")) {
      EXPECT_EQ(rows, 2u) << entry.path();
    }
  }
}

// Two recorders started together, each recording 500 events into the same two
// files (MCU and LLC, alternately): every file ends with exactly one header
// and whole rows only.
TEST_F(RecorderRun, ConcurrentRecordersShareTheFiles) {
  EventFixture mcu = mcuEvent();
  EventFixture llc = recorderEvent("LLC", "62");
  llc.addDump("LLC_AT1", RegisterDump{{{0x80575000, {0x0800000000000000}}}});
  stage_.writeEventDirectory(kLogDirectory, mcu);
  stage_.writeEventDirectory(kLogDirectory, llc);
  const std::string loop = std::string("i=0; while [ $i -lt 250 ]; do ") + kRecorderPath + " " + mcu.name.stem() +
                           " || exit 1; " + kRecorderPath + " " + llc.name.stem() +
                           " || exit 1; i=$((i+1)); done";
  const std::string script = "(" + loop + ") & a=$!; (" + loop + ") & b=$!; wait $a || exit 1; wait $b || exit 1";
  RunResult r = run(stage_, {"/bin/sh", "-c", script}, {.timeout = std::chrono::seconds(600)});
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");

  const std::string mcuRow = std::string(kIdentity) + kMcuRow;
  const std::string llcRow = std::string(kIdentity) +
                             "LLC10,00,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n";
  for (const auto& [file, row] : {std::pair{"BOARDA_1234_MCU_AT1.csv", mcuRow}, {"BOARDA_1234_LLC_AT1.csv", llcRow}}) {
    std::string expected = kHeader;
    for (int i = 0; i < 500; ++i) expected += row;
    // Compared whole: one header, 500 rows, no byte of one row inside another.
    EXPECT_TRUE(csv(file) == expected) << file << " differs from one header and 500 rows";
  }
}

}  // namespace
}  // namespace krlog::testbench
