#include "ecc_record/scan/threshold_watch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/ecc_log_format.h"
#include "common/testing/temp_folder.h"
#include "ecc_record/recording/event_time.h"

namespace krlog::ecc_record {
namespace {

constexpr const char* kCsv = "KR3-A100_K3A1000123_MCU_AT1.csv";
const std::string kHeader(kEccLogHeader);

// The scan's journal of sample event 61 at another time and log number.
ScanJournal journalOf(const std::string& stamp, const std::string& logNumber, std::uint64_t offset) {
  return ScanJournal{"KR1_" + stamp + "_" + logNumber + "_CRCT_MCU_52", kCsv, offset,
                     stamp + ",KR1," + logNumber +
                         ",C3X0004567,MCU2,10,07,00012A40,005C,00000000,0000000000000000,0123456789ABCDEF,0000,0,3\n"};
}

TEST(ErrorLocation, TakesTheRowThatEndsTheAppend) {
  const std::optional<ErrorLocation> location =
      locateError(kCsv, kHeader + journalOf("261207101010", "00061", 0).text);
  ASSERT_TRUE(location);
  EXPECT_EQ(location->key, (LocationKey{kCsv, "MCU2", "10", "07", "00012A40", "005C"}));
  EXPECT_EQ(faultTypeName(location->faultType), "MCU");
  EXPECT_EQ(location->board, "KR3-A100_K3A1000123");
  EXPECT_EQ(location->card, "KR1");
  EXPECT_EQ(location->date, "261207101010");

  EXPECT_EQ(locateError("B_S_COREDP_AT1.csv", "\n" + journalOf("261207101010", "00061", 0).text)->faultType,
            *findFaultType("COREDP"));
  const std::string row = journalOf("261207101010", "00061", 0).text;
  EXPECT_FALSE(locateError("B_S_MCU_AT1.txt", row));
  EXPECT_FALSE(locateError("MCU_AT1.csv", row));
  EXPECT_FALSE(locateError("B_SMCU_AT1.csv", row));
  EXPECT_FALSE(locateError(kCsv, row.substr(0, row.size() - 1)));
  EXPECT_FALSE(locateError(kCsv, "a,b,c\n"));
  EXPECT_FALSE(locateError(kCsv, row.substr(0, row.size() - 1) + ",1\n"));
}

class Watch : public ::testing::Test {
 protected:
  Watch() { thresholds_[*findFaultType("MCU")] = Threshold{3, 3600}; }

  // A scan's watch over the scratch folder, begun at `now`: a new one reads
  // what the last one left, as the next scan does.
  ThresholdWatch open(std::int64_t now = *readEventTime("270104170000")) {
    return ThresholdWatch(
        thresholds_, folder_.fd(), folder_.path(), [this](std::string_view text) { warnings_.emplace_back(text); },
        now);
  }

  ThresholdTable thresholds_ = defaultThresholds();
  testing::TempFolder folder_;
  std::vector<std::string> warnings_;
};

TEST_F(Watch, WarnsOnceWhenALocationCrossesItsThreshold) {
  ThresholdWatch watch = open();
  for (int n = 0; n < 6; ++n) {
    const std::string stamp = "26120710101" + std::to_string(n);
    ASSERT_FALSE(watch.count(journalOf(stamp, "0006" + std::to_string(n), 100 * n)).failed());
  }
  EXPECT_EQ(warnings_, std::vector<std::string>{
                           "ECC threshold crossed: KR1 MCU2 location BLK=10 POS=07 ADR=00012A40 SYND=005C: 3 errors "
                           "within 3600 s (board KR3-A100_K3A1000123, MCU_AT1 log)"});
}

// Each scan starts from the buckets the last one left; an append already
// counted (a scan killed after counting it, before marking its event) is
// not counted again, while the same event recorded once more is.
TEST_F(Watch, CountsEachAppendOnceAcrossScans) {
  const ScanJournal first = journalOf("261207101010", "00061", 0);
  const ScanJournal second = journalOf("261207101011", "00062", 100);
  ASSERT_FALSE(open().count(first).failed());
  ASSERT_FALSE(open().count(second).failed());
  ASSERT_FALSE(open().count(second).failed());  // the scan killed before marking
  EXPECT_TRUE(warnings_.empty());
  EXPECT_EQ(open().state().buckets.begin()->second.scaledLevel, 2 * 3600u - 3u);

  ScanJournal again = second;
  again.offset = 200;  // the marker removed by hand: recorded once more
  ASSERT_FALSE(open().count(again).failed());
  EXPECT_EQ(warnings_.size(), 1u);
  ASSERT_FALSE(open().count(again).failed());
  EXPECT_EQ(warnings_.size(), 1u);
}

// Without a threshold for its type, or without a row to read, an append
// leaves the buckets as they were.
TEST_F(Watch, PassesOverWhatItDoesNotWatch) {
  thresholds_[*findFaultType("MCU")] = std::nullopt;
  ThresholdWatch watch = open();
  for (int n = 0; n < 5; ++n) ASSERT_FALSE(watch.count(journalOf("261207101010", "00061", 100 * n)).failed());
  ScanJournal cut = journalOf("261207101010", "00061", 0);
  cut.csvName = "KR3-A100_K3A1000123_LLC_AT1.csv";
  cut.text = "261207101010,KR1,00061\n";
  ASSERT_FALSE(watch.count(cut).failed());
  EXPECT_TRUE(warnings_.empty());
  EXPECT_FALSE(std::ifstream(folder_.pathOf(kBucketFileName)));
}

// The buckets' file is replaced whole. One that cannot be written (here a
// folder with something in it stands at its name) fails the count, warns
// nothing and leaves no temporary file: the event stays unmarked, and the
// next scan counts it and warns.
TEST_F(Watch, FailsWhenTheBucketsCannotBeWritten) {
  thresholds_[*findFaultType("MCU")] = Threshold{1, 3600};
  folder_.put("buckets", testing::TempFolder::Kind::folder);
  folder_.write("buckets/inside", "");
  const Status status = open().count(journalOf("261207101010", "00061", 0));
  ASSERT_TRUE(status.failed());
  EXPECT_EQ(status.message().text, "Error: cannot write file(" + folder_.pathOf("buckets") + ")\n");
  EXPECT_TRUE(warnings_.empty());
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.path())) ++entries;
  EXPECT_EQ(entries, 1u) << "a temporary file was left";

  std::filesystem::remove_all(folder_.pathOf("buckets"));
  ASSERT_FALSE(open().count(journalOf("261207101010", "00061", 0)).failed());
  EXPECT_EQ(warnings_.size(), 1u);
}

// The buckets' file is readable by all whatever the umask the scan runs
// under: its mode is set through the file, not left to the umask.
TEST_F(Watch, WritesTheBucketsWithTheirModeWhateverTheUmask) {
  const mode_t oldMask = ::umask(077);
  const Status counted = open().count(journalOf("261207101010", "00061", 0));
  ::umask(oldMask);
  ASSERT_FALSE(counted.failed());
  struct stat info {};
  ASSERT_EQ(::stat(folder_.pathOf(kBucketFileName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

// An event dated years ahead, recorded first, is judged at the scan's
// clock: the bursts that come after it each warn, as they would without it.
TEST_F(Watch, AnEventDatedAheadDoesNotSilenceItsLocation) {
  ASSERT_FALSE(open(*readEventTime("261207100000")).count(journalOf("991207101010", "00060", 0)).failed());
  EXPECT_EQ(open().state().buckets.begin()->second.lastTime, *readEventTime("261207100000"));
  EXPECT_TRUE(warnings_.empty());
  struct Scan {
    std::string clock;
    std::vector<std::string> stamps;
  };
  const Scan scans[] = {{"261207103000", {"261207101010", "261207101510", "261207102010"}},
                        {"261207140000", {"261207133010", "261207133510", "261207134010"}}};
  std::uint64_t offset = 100;
  int logNumber = 61;
  for (const Scan& scan : scans) {
    SCOPED_TRACE(scan.clock);
    warnings_.clear();
    ThresholdWatch watch = open(*readEventTime(scan.clock));
    for (const std::string& stamp : scan.stamps) {
      ASSERT_FALSE(watch.count(journalOf(stamp, "000" + std::to_string(logNumber++), offset)).failed());
      offset += 100;
    }
    EXPECT_EQ(warnings_.size(), 1u);
  }
}

// Buckets kept with a time past the clock's margin (by an earlier version
// that took such dates as they came, or before the clock was set back) are
// forgotten when the scan reads them; those within it are kept.
TEST_F(Watch, ForgetsStoredBucketsDatedPastTheClock) {
  const std::int64_t now = *readEventTime("270104170000");
  struct Case {
    std::int64_t time;
    bool kept;
  };
  const Case cases[] = {{now - 600, true},
                        {now + kClockMarginSeconds, true},
                        {now + kClockMarginSeconds + 1, false},
                        {*readEventTime("991207101010"), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time - now);
    std::ofstream(folder_.pathOf(kBucketFileName))
        << "krlog-ecc-buckets 1\nbucket " << kCsv << " MCU2 10 07 00012A40 005C 3600 21600 " << c.time << " 0\n";
    EXPECT_EQ(open(now).state().buckets.size(), c.kept ? 1u : 0u);
  }

  // Such a bucket, disarmed at the top, silenced its location for good; now
  // the next burst warns.
  warnings_.clear();
  ThresholdWatch watch = open(now);
  for (int n = 0; n < 3; ++n) {
    const std::string stamp = "27010416000" + std::to_string(n);
    ASSERT_FALSE(watch.count(journalOf(stamp, "0007" + std::to_string(n), 100 * n)).failed());
  }
  EXPECT_EQ(warnings_.size(), 1u);
}

}  // namespace
}  // namespace krlog::ecc_record
