#include "analysis/acquisition/summary_events.h"

#include <gtest/gtest.h>

#include <set>

#include "analysis/acquisition/archive_folder_index.h"
#include "analysis/acquisition/event_archive.h"
#include "analysis/acquisition/log_summary.h"
#include "common/testing/temp_folder.h"

namespace krlog::analysis {
namespace {

EventRequest requestFor(const testing::TempFolder& folder, std::string logNumber = "") {
  return EventRequest{std::move(logNumber), std::nullopt, folder.pathOf("log_summary")};
}

bool sameEntry(const LogSummaryEntry& a, const LogSummaryEntry& b) {
  return a.eventTime == b.eventTime && a.cardNumber == b.cardNumber && a.eventName == b.eventName &&
         a.status == b.status && a.dataDirectory == b.dataDirectory;
}

// Every event the summary lists is what a run for its number finds, and
// every number a run finds is listed once, in order of first appearance.
TEST(SummaryEventsTest, EachEventIsWhatARunForItsNumberFinds) {
  testing::TempFolder folder;
  const std::string longLine = "261216_080400 00040 1 " + std::string(300, 'x') + " 00041 2 ERROR_X ST=0000 /d41\n";
  folder.write("log_summary",
               "261216_080419 00011 1 ERROR_CORE(00) ST=0000 /d11\n"
               "# 261216_080420 00012 3 ERROR_CORE(03) ST=0000 /commented\n"
               "261216_080421 00012 3 ERROR_CORE(03) ST=0000 /d12\n"
               "261216_080422 0013 3 ERROR_CORE(03) ST=0000 /padded-away\n"
               "261216_080423 00011 4 ERROR_LLC(30)\n"                     // a later, shorter line of 00011
               "261216_080424 #00014 4 ERROR_LLC(30) ST=0000 /d14\n"       // no number
               "261216_080425 123456 5 CORRECTABLE_ERR(50) ST=0002 /d6\n"  // six digits: as typed
               "261216_080426 00015\n"                                     // two fields still count
               + longLine +
               "261216_080427 00011 1 ERROR_CORE(00) ST=0000 /d11b");     // no newline at the end
  StageResult<SummaryEvents> events = SummaryEvents::read(requestFor(folder));
  ASSERT_TRUE(events.ok());

  std::vector<std::string> numbers;
  for (std::size_t position = 0; position < events.value().size(); ++position) {
    const SummaryEvent event = events.value().event(position);
    numbers.push_back(event.logNumber);
    StageResult<LogSummaryEntry> looked = lookUpLogSummary(requestFor(folder, event.logNumber));
    ASSERT_TRUE(looked.ok()) << event.logNumber;
    EXPECT_TRUE(sameEntry(event.entry, looked.value())) << event.logNumber;
  }
  // 00041 rides in the second piece of the long line, as a run reads it.
  EXPECT_EQ(numbers, (std::vector<std::string>{"00011", "00012", "123456", "00015", "00040", "00041"}));
  EXPECT_EQ(events.value().event(0).line, "261216_080427 00011 1 ERROR_CORE(00) ST=0000 /d11b");
  EXPECT_EQ(events.value().event(0).entry.cardNumber, "1");
  EXPECT_EQ(events.value().event(0).entry.eventName, "ERROR_CORE(00)");
}

TEST(SummaryEventsTest, ALogFolderHoldsEveryArchiveAndAMissingSummaryFails) {
  testing::TempFolder folder;
  folder.write("log_summary", "261216_080421 00012 3 ERROR_CORE(03) ST=0000 /elsewhere\n");
  EventRequest request{"", folder.path(), folder.pathOf("log_summary")};
  StageResult<SummaryEvents> events = SummaryEvents::read(request);
  ASSERT_TRUE(events.ok());
  ASSERT_EQ(events.value().size(), 1u);
  EXPECT_EQ(events.value().event(0).entry.dataDirectory, folder.path());

  request.summaryPath = folder.pathOf("missing");
  StageResult<SummaryEvents> missing = SummaryEvents::read(request);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.failure().kind, MessageKind::summaryFileMissing);
}

// The index finds what reading the folder finds: the first matching name in
// the folder's order, for usual and unusual times and numbers alike.
TEST(ArchiveFolderIndexTest, FindsWhatReadingTheFolderFinds) {
  testing::TempFolder folder;
  const char* names[] = {
      "KR1_261216080421_00012_ERR_CORE_03.tbz2", "KR2_261216080421_00012_ERR_CORE_04.tbz2",
      "KR1_261216080421_00013_ERR_CORE_03.tbz2", "KRx_261216080422_00012_ERR_LLC_30.tbz2",
      "KR1_261216080421_00012_ERR_CORE_03.tbz2x", "KR1_261216080421_00012__03.tbz2",
      "KR1_2612160804_123456_ERR_CORE_03.tbz2",   "KR1_261216080423_00014_A_B_CD.tbz2",
      "XR1_261216080423_00014_A_B_CD.tbz2",       "KR1_261216080424_00015_ERR_CORE_0.tbz2",
  };
  for (const char* name : names) folder.write(name, "");
  const std::pair<std::string, std::string> events[] = {
      {"261216_080421", "00012"}, {"261216_080422", "00012"}, {"261216_080421", "00013"},
      {"261216_0804", "123456"},  {"261216_080423", "00014"}, {"261216_080424", "00015"},
      {"261216_080499", "00012"}, {"26", "00012"},
  };
  ArchiveFolderIndex index;
  for (const auto& [eventTime, logNumber] : events) {
    LogSummaryEntry entry{eventTime, "1", "ERROR_CORE(03)", "ST=0000", folder.path()};
    StageResult<EventArchive> read = findEventArchive(entry, logNumber);
    StageResult<EventArchive> indexed = findEventArchive(entry, logNumber, &index);
    ASSERT_EQ(read.ok(), indexed.ok()) << eventTime << " " << logNumber;
    if (read.ok()) {
      EXPECT_EQ(read.value().path, indexed.value().path);
    } else {
      EXPECT_EQ(read.failure().kind, indexed.failure().kind);
    }
  }
  LogSummaryEntry nowhere{"261216_080421", "1", "E", "ST=0000", folder.pathOf("missing")};
  StageResult<EventArchive> missing = findEventArchive(nowhere, "00012", &index);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.failure().kind, MessageKind::logDirectoryOpen);
}

}  // namespace
}  // namespace krlog::analysis
