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


// Every event, window after window.
std::vector<SummaryEvent> allEvents(const EventRequest& request, std::size_t windowLines) {
  StageResult<SummaryEvents> events = SummaryEvents::open(request, windowLines);
  EXPECT_TRUE(events.ok());
  std::vector<SummaryEvent> all;
  std::vector<SummaryEvent> window;
  while (events.ok() && events.value().nextWindow(window)) all.insert(all.end(), window.begin(), window.end());
  return all;
}

// Every event the summary lists is what a run for its number finds, and
// every number a run finds is listed once, in order of first appearance,
// whatever the window: one line, a few, or the whole summary.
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
               "261216_080426 00012 3 ERROR_CORE(03) ST=0002\n"            // 00012 again, in a later window
               "261216_080427 00011 1 ERROR_CORE(00) ST=0000 /d11b");     // no newline at the end
  for (const std::size_t windowLines : {std::size_t{1}, std::size_t{2}, std::size_t{3}, SummaryEvents::kWindowLines}) {
    const std::vector<SummaryEvent> events = allEvents(requestFor(folder), windowLines);
    std::vector<std::string> numbers;
    for (const SummaryEvent& event : events) {
      numbers.push_back(event.logNumber);
      StageResult<LogSummaryEntry> looked = lookUpLogSummary(requestFor(folder, event.logNumber));
      ASSERT_TRUE(looked.ok()) << event.logNumber;
      EXPECT_TRUE(event.entry == looked.value()) << event.logNumber << " window " << windowLines;
    }
    // 00041 rides in the second piece of the long line, as a run reads it.
    EXPECT_EQ(numbers, (std::vector<std::string>{"00011", "00012", "123456", "00015", "00040", "00041"}))
        << "window " << windowLines;
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].line, "261216_080427 00011 1 ERROR_CORE(00) ST=0000 /d11b");
    EXPECT_EQ(events[0].entry.cardNumber, "1");
    EXPECT_EQ(events[1].entry.status, "ST=0002");
  }
}

TEST(SummaryEventsTest, ALogFolderHoldsEveryArchiveAndAMissingSummaryFails) {
  testing::TempFolder folder;
  folder.write("log_summary", "261216_080421 00012 3 ERROR_CORE(03) ST=0000 /elsewhere\n");
  EventRequest request{"", folder.path(), folder.pathOf("log_summary")};
  const std::vector<SummaryEvent> events = allEvents(request, SummaryEvents::kWindowLines);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].entry.dataDirectory, folder.path());

  request.summaryPath = folder.pathOf("missing");
  StageResult<SummaryEvents> missing = SummaryEvents::open(request);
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
  // An index that keeps every name, and one that keeps only what the
  // announced events' archives may be called.
  ArchiveFolderIndex everyName;
  ArchiveFolderIndex expected;
  for (const auto& [eventTime, logNumber] : events) expected.expect(eventTime, logNumber);
  for (ArchiveFolderIndex* index : {&everyName, &expected}) {
    for (const auto& [eventTime, logNumber] : events) {
      LogSummaryEntry entry{eventTime, "1", "ERROR_CORE(03)", "ST=0000", folder.path()};
      StageResult<EventArchive> read = findEventArchive(entry, logNumber);
      StageResult<EventArchive> indexed = findEventArchive(entry, logNumber, index);
      ASSERT_EQ(read.ok(), indexed.ok()) << eventTime << " " << logNumber;
      if (read.ok()) {
        EXPECT_EQ(read.value().path, indexed.value().path);
      } else {
        EXPECT_EQ(read.failure().kind, indexed.failure().kind);
      }
    }
  }
  // What was not announced is not kept.
  ArchiveFolderIndex narrow;
  narrow.expect("261216_080421", "00013");
  LogSummaryEntry unannounced{"261216_080421", "1", "ERROR_CORE(03)", "ST=0000", folder.path()};
  // (The archives here are empty files: one that is found cannot be read.)
  StageResult<EventArchive> kept = findEventArchive(unannounced, "00013", &narrow);
  ASSERT_FALSE(kept.ok());
  EXPECT_EQ(kept.failure().kind, MessageKind::archiveUnreadable);
  StageResult<EventArchive> notKept = findEventArchive(unannounced, "00012", &narrow);
  ASSERT_FALSE(notKept.ok());
  EXPECT_EQ(notKept.failure().kind, MessageKind::archiveMissing);

  ArchiveFolderIndex index;
  LogSummaryEntry nowhere{"261216_080421", "1", "E", "ST=0000", folder.pathOf("missing")};
  StageResult<EventArchive> missing = findEventArchive(nowhere, "00012", &index);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.failure().kind, MessageKind::logDirectoryOpen);
}

}  // namespace
}  // namespace krlog::analysis
