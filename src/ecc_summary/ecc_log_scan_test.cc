#include "ecc_summary/ecc_log_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/testing/temp_folder.h"
#include "ecc_summary/testing/ecc_row_fixture.h"

namespace krlog::ecc_summary {
namespace {

using fixture::recorderLine;
using fixture::RowSpec;
using fixture::viewerLine;

const FaultType& mcu = *findFaultType(1);
const FaultType& arm = *findFaultType(5);

Summary scan(const std::string& directory, int card, const FaultType& type) {
  Summary summary;
  EXPECT_TRUE(scanEccLogs(directory, card, type, summary).ok());
  return summary;
}

std::vector<std::string> latestLogNumbers(const Summary& summary) {
  std::vector<std::string> numbers;
  for (const SummaryEntry& entry : summary.entries) numbers.push_back(entry.latest.logNo);
  return numbers;
}

TEST(IsRecorderLogName, BoardAndSerialBeforeTheUnitSuffix) {
  const struct {
    const char* name;
    const FaultType& type;
    bool matches;
  } cases[] = {
      {"BOARDA_1234_MCU_AT1.csv", mcu, true},
      {"B_S_VCC_AT1.csv", arm, true},
      {"BOARDA_1234_LLC_AT1.csv", mcu, false},
      {"BOARDA_1234_ARM_AT1.csv", arm, false},
      // The viewer's own files and names without a board and serial.
      {"KR2_MCU_AT1.csv", mcu, false},
      {"_MCU_AT1.csv", mcu, false},
      {"MCU_AT1.csv", mcu, false},
      {"BOARDA_1234_MCU_AT1.csv.bak", mcu, false},
  };
  for (const auto& c : cases) EXPECT_EQ(isRecorderLogName(c.name, c.type), c.matches) << c.name;
}

TEST(ScanEccLogs, ReadsTheCardsOwnLogNewestFirst) {
  testing::TempFolder dir;
  dir.write("KR3_MCU_AT1.csv",
            "DATE,LOGNO,CPUID,UNIT,BLK,POS,ADR,SYND,ETC,DATA0,DATA1,ECC,OVF,MASK\n" +
                viewerLine({.logNo = "00001", .unit = "MCU1"}) + "\n" +
                // Too short, blank: passed over without ending the scan.
                "240115103000,00002,CHIP1\n\n" + viewerLine({.logNo = "00003", .unit = "MCU1"}) + "\n" +
                viewerLine({.logNo = "00004", .mask = "12"}));
  // Another card's file and a recorder's file are not read.
  dir.write("KR2_MCU_AT1.csv", viewerLine({.logNo = "00077"}) + "\n");
  dir.write("B_S_MCU_AT1.csv", recorderLine({.logNo = "00088"}, "KR3") + "\n");

  const Summary summary = scan(dir.path(), 3, mcu);
  EXPECT_EQ(latestLogNumbers(summary), (std::vector<std::string>{"00004", "00003"}));
  EXPECT_EQ(summary.totalErrors, 3);
  EXPECT_EQ(summary.totalMask, 18);  // the last line has no newline and keeps its "12"
}

TEST(ScanEccLogs, EmptyLogsGiveAnEmptySummary) {
  const char* contents[] = {"", "\n", "DATE,LOGNO,CPUID,UNIT,BLK,POS,ADR,SYND,ETC,DATA0,DATA1,ECC,OVF,MASK\n",
                            "only,a,few,fields\n"};
  for (const char* content : contents) {
    testing::TempFolder dir;
    dir.write("KR0_LLC_AT1.csv", content);
    // An existing own log is read even when it is empty.
    dir.write("B_S_LLC_AT1.csv", recorderLine({}, "KR0") + "\n");
    const Summary summary = scan(dir.path(), 0, *findFaultType(2));
    EXPECT_EQ(summary.totalErrors, 0) << content;
    EXPECT_TRUE(summary.entries.empty()) << content;
  }
}

TEST(ScanEccLogs, MissingOrUnreadableLogsCountNothing) {
  testing::TempFolder dir;
  EXPECT_EQ(scan(dir.path() + "/absent", 1, mcu).totalErrors, 0);
  EXPECT_EQ(scan(dir.path(), 1, mcu).totalErrors, 0);
  // A directory in the log's place cannot be read and does not open the
  // way to the recorder's logs either.
  std::filesystem::create_directory(dir.path() + "/KR1_MCU_AT1.csv");
  dir.write("B_S_MCU_AT1.csv", recorderLine({}, "KR1") + "\n");
  EXPECT_EQ(scan(dir.path(), 1, mcu).totalErrors, 0);
}

TEST(ScanEccLogs, WithoutItsOwnLogTheCardsRowsOfTheRecordersLogsMergeByDate) {
  testing::TempFolder dir;
  const std::string header = fixture::kRecorderHeader + "\n";
  // An older board that was in slot 3, and the board in it now, which was in
  // slot 5 before; both logs are in recording order.
  dir.write("OLDBOARD_0001_VCC_AT1.csv",
            header + recorderLine({.date = "240101000000", .logNo = "00001", .cpuid = "OLDCHIP"}, "KR3") + "\n");
  dir.write("NEWBOARD_0002_VCC_AT1.csv",
            header + recorderLine({.date = "240201000000", .logNo = "00002", .cpuid = "NEWCHIP"}, "KR5") + "\n" +
                recorderLine({.date = "240301000000", .logNo = "00003", .cpuid = "NEWCHIP", .unit = "VCC0"}, "KR3") +
                "\n" +
                recorderLine({.date = "240401000000", .logNo = "00004", .cpuid = "NEWCHIP", .unit = "VCC1", .mask = "9"},
                             "KR3") +
                "\n");
  // Other units' logs and the rows of other cards are left alone.
  dir.write("NEWBOARD_0002_MCU_AT1.csv", header + recorderLine({.date = "240501000000"}, "KR3") + "\n");

  const Summary summary = scan(dir.path(), 3, arm);
  EXPECT_EQ(latestLogNumbers(summary), (std::vector<std::string>{"00004", "00003"}));
  EXPECT_EQ(summary.totalErrors, 2);
  EXPECT_EQ(summary.totalMask, 12);

  // Both boards' rows merge by date when they carry the same chip serial.
  dir.write("OLDBOARD_0001_VCC_AT1.csv",
            header + recorderLine({.date = "240315000000", .logNo = "00009", .cpuid = "NEWCHIP", .unit = "VCC0"}, "KR3") +
                "\n");
  const Summary merged = scan(dir.path(), 3, arm);
  EXPECT_EQ(latestLogNumbers(merged), (std::vector<std::string>{"00004", "00009"}));
  EXPECT_EQ(merged.entries[1].errorCount, 2);
  EXPECT_EQ(merged.totalErrors, 3);

  EXPECT_EQ(scan(dir.path(), 5, arm).totalErrors, 1);
  EXPECT_EQ(scan(dir.path(), 4, arm).totalErrors, 0);
}

}  // namespace
}  // namespace krlog::ecc_summary

namespace krlog::ecc_summary {
namespace {

// Every card and fault type of the fleet scan against a scan of that card and
// type alone: same totals, and the table's entries are the tally's newest
// locations with the same counts.
void expectFleetAgreesWithEachCard(const std::string& directory) {
  FleetTally fleet;
  ASSERT_TRUE(scanAllEccLogs(directory, fleet).ok());
  for (const FaultType& type : kFaultTypes) {
    for (int card = 0; card < kCardCount; ++card) {
      SCOPED_TRACE("card " + std::to_string(card) + " type " + std::to_string(type.number));
      const Summary summary = scan(directory, card, type);
      const CardTally& tally = fleet.at(card, type);
      EXPECT_EQ(tally.totalErrors(), summary.totalErrors);
      EXPECT_EQ(tally.totalMask(), summary.totalMask);
      const auto locations = tally.locations();
      ASSERT_GE(locations.size(), summary.entries.size());
      for (std::size_t i = 0; i < summary.entries.size(); ++i) {
        EXPECT_EQ(locations[i].first, summary.entries[i].latest.location);
        EXPECT_EQ(locations[i].second->errorCount, summary.entries[i].errorCount);
      }
    }
  }
}

TEST(ScanAllEccLogs, EveryCardAsItsOwnScanCountsIt) {
  testing::TempFolder dir;
  const std::string header = fixture::kRecorderHeader + "\n";
  // Card 3 has a log of its own, which hides its rows in the recorder's logs.
  dir.write("KR3_MCU_AT1.csv", viewerLine({.date = "240101000000", .unit = "MCU5"}) + "\n");
  // Two boards' logs, in recording order, with rows of cards 1, 2 and 3, and
  // KR_NO values no card number gives.
  std::string boardA = header, boardB = header;
  for (int i = 0; i < 30; ++i) {
    const std::string date = "2402" + std::to_string(10 + i) + "000000";
    boardA += recorderLine({.date = date, .cpuid = i < 5 ? "OLDCHIP" : "CHIP1", .adr = "0000" + std::to_string(10 + i % 20)},
                           i % 2 ? "KR1" : "KR2") + "\n";
    boardB += recorderLine({.date = date, .adr = "0000" + std::to_string(10 + i % 3)}, i % 3 ? "KR2" : "KR3") + "\n";
    boardB += recorderLine({.date = date}, i % 2 ? "KR9" : "KR02") + "\n";
  }
  dir.write("BOARDA_1_MCU_AT1.csv", boardA);
  dir.write("BOARDB_2_MCU_AT1.csv", boardB);
  dir.write("BOARDB_2_VCC_AT1.csv", boardB);
  // A card whose own log is a folder counts nothing.
  std::filesystem::create_directory(dir.path() + "/KR2_ARM_AT1.csv");
  expectFleetAgreesWithEachCard(dir.path());

  FleetTally fleet;
  ASSERT_TRUE(scanAllEccLogs(dir.path(), fleet).ok());
  EXPECT_EQ(fleet.at(3, mcu).totalErrors(), 1);
  EXPECT_EQ(fleet.at(2, arm).totalErrors(), 0);
  // Board A's ten addresses of the current chip, and board B's 000011.
  EXPECT_EQ(fleet.at(2, mcu).locationCount(), 11u);
}

// Logs whose rows are not in DATE order: a card's rows merge from two logs
// in another order than one pass over both gives, and the fleet still counts
// what the card's own scan does.
TEST(ScanAllEccLogs, LogsOutOfDateOrderStillGiveTheTablesFigures) {
  testing::TempFolder dir;
  // Going backwards, A's newest row is of card 1 and old; B's card-1 row is
  // newer than A's next row of card 1, which a merge of all rows takes first.
  dir.write("A_1_LLC_AT1.csv", recorderLine({.date = "240109000000", .cpuid = "CHIPX"}, "KR1") + "\n" +
                                   recorderLine({.date = "240101000000"}, "KR2") + "\n");
  dir.write("B_2_LLC_AT1.csv", recorderLine({.date = "240105000000", .cpuid = "CHIPY"}, "KR1") + "\n");
  expectFleetAgreesWithEachCard(dir.path());
  FleetTally fleet;
  ASSERT_TRUE(scanAllEccLogs(dir.path(), fleet).ok());
  EXPECT_EQ(fleet.at(1, *findFaultType(2)).chip(), "CHIPX");
  EXPECT_EQ(fleet.at(1, *findFaultType(2)).totalErrors(), 1);
}

}  // namespace
}  // namespace krlog::ecc_summary

namespace krlog::ecc_summary {
namespace {

// The fleet's figures go to a file anyone may read: a link in a log's place,
// which could name a file only root may read, is not followed there, while
// the table of one card follows it as it always has.
TEST(ScanAllEccLogs, LinksInALogsPlaceAreNotFollowed) {
  testing::TempFolder dir;
  testing::TempFolder elsewhere;
  const std::string ownLog = elsewhere.write("own", viewerLine({}) + "\n");
  const std::string boardLog = elsewhere.write("board", recorderLine({}, "KR1") + "\n");
  std::filesystem::create_symlink(ownLog, dir.path() + "/KR4_MCU_AT1.csv");
  std::filesystem::create_symlink(boardLog, dir.path() + "/B_1_MCU_AT1.csv");

  EXPECT_EQ(scan(dir.path(), 4, mcu).totalErrors, 1);
  EXPECT_EQ(scan(dir.path(), 1, mcu).totalErrors, 1);
  FleetTally fleet;
  ASSERT_TRUE(scanAllEccLogs(dir.path(), fleet).ok());
  EXPECT_EQ(fleet.at(4, mcu).totalErrors(), 0);
  EXPECT_EQ(fleet.at(1, mcu).totalErrors(), 0);
}

}  // namespace
}  // namespace krlog::ecc_summary
