#include "analysis/history/verdict_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "analysis/history/history_schema.h"
#include "common/testing/temp_folder.h"

namespace krlog::analysis {
namespace {

namespace fs = std::filesystem;
using krlog::testing::TempFolder;

constexpr const char* kLogFolder = "/var/opt/orv/kr3/kdm/log";

// Builds the inputs of an event that has no archive: the last three fields stay empty, and a test
// that wants an archive fills them in afterwards. Log folder and log number together name an
// event, so a test that passes the same number with another folder gets a separate event.
EventInputs inputsOf(std::string logNumber, std::string logFolder = kLogFolder) {
  return {std::move(logFolder), std::move(logNumber), "170102-123456 " + logNumber + " 1 ERROR_CORE(03) ST=0000",
          std::nullopt, std::nullopt, std::nullopt};
}

// Only the event time and the card vary, because the filters and the order of the history depend
// on them. The remaining columns are fixed values that the tests using this helper do not compare.
VerdictColumns columnsOf(std::string eventTime, std::string card = "1") {
  return {std::move(eventTime), std::move(card), "SN0001", "ERR_CORE", "ERROR CORE [CORE03]", "KR", 100, 0, 1, ""};
}

// Each digest is 64 characters, the length of a SHA-256 in hex. The two differ from each other so
// that they are distinct values in a stored row.
const TableDigests kTables = {std::string(64, 'a'), std::string(64, 'b')};

mode_t modeOf(const std::string& path) {
  // The zeroed struct makes a failed lstat give mode 0, next to the recorded failure. lstat does
  // not follow a link, so the mode is that of the path itself, and the mask drops the file type
  // but keeps the permission, set-id and sticky bits.
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// The store's checks trust root only: the tests make root's folders and
// hand some to another user.
class HistoryStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running. Without root the folders made here would
    // belong to another user, and opening the store would be refused before anything of interest
    // was tested.
    if (::geteuid() != 0) GTEST_SKIP() << "the history trusts only folders and files of root";
  }

  VerdictStore openStore(VerdictStore::Access access = VerdictStore::Access::readWrite) {
    // A failure is thrown because ASSERT macros work only in functions that return void.
    // GoogleTest reports the exception as a failure of the running test, with the store's own
    // message in it.
    Result<VerdictStore, std::string> opened = VerdictStore::open(folder_, access);
    if (!opened.ok()) throw std::runtime_error(opened.failure());
    return std::move(opened.value());
  }

  std::string refusal(VerdictStore::Access access) {
    // A successful open gives the word "opened", which matches no failure text, so a comparison
    // with an expected refusal fails with a readable value. The opened store is closed again on
    // return.
    Result<VerdictStore, std::string> opened = VerdictStore::open(folder_, access);
    return opened.ok() ? "opened" : opened.failure();
  }

  void store(VerdictStore& verdicts, const EventInputs& inputs, const VerdictColumns& columns,
             const std::string& document = "{}") {
    // The analysis time is fixed here; a test that cares about it calls the store's own method
    // instead. The ASSERT below leaves only this helper, so the test goes on after a failed store
    // and its later checks run too.
    const Result<void, std::string> stored = verdicts.store(inputs, kTables, 1'500'000'000, columns, document);
    ASSERT_TRUE(stored.ok()) << stored.failure();
  }

  std::vector<Verdict> history(VerdictStore& verdicts, const HistoryFilter& filter = {}) {
    // A failed query is recorded as a test failure and then read as an empty list, so a test that
    // expects an empty history cannot pass on an error.
    Result<std::vector<Verdict>, std::string> found = verdicts.history(filter);
    EXPECT_TRUE(found.ok()) << found.failure();
    return found.ok() ? found.value() : std::vector<Verdict>();
  }

  bool holds(VerdictStore& verdicts, const EventInputs& inputs) {
    // As with the history, an error counts as a failure of its own: the false that follows from it
    // cannot satisfy an expected false unnoticed.
    Result<bool, std::string> held = verdicts.holdsCurrent(inputs);
    EXPECT_TRUE(held.ok()) << held.failure();
    return held.ok() && held.value();
  }

  // A connection of the test's own to the store's file.
  SqliteDatabase rawDatabase() {
    // Without SQLITE_OPEN_CREATE the file must exist already, so a test opens the store once
    // before it calls this. This connection skips the store's checks of owner, mode and schema
    // version.
    Result<SqliteDatabase, std::string> opened = SqliteDatabase::open(file_, SQLITE_OPEN_READWRITE);
    if (!opened.ok()) throw std::runtime_error(opened.failure());
    return std::move(opened.value());
  }

  // The three members are initialised in the order they are declared, each from the one before it:
  // the folder's path needs the temporary folder, and the file's path needs the folder's path. The
  // analysis folder is only named here, not made, so a test starts without it.
  TempFolder temp_{"krlog-history-test-"};
  std::string folder_ = temp_.pathOf("analysis");
  std::string file_ = folder_ + "/history.db";
};

TEST_F(HistoryStore, MakesTheFolderAndTheFileWithTheirModesWhateverTheUmask) {
  // With this umask a plain mkdir with 0755 would give 0700 and a plain create with 0644 would
  // give 0600. The modes expected below therefore hold only if the store sets them apart from the
  // umask. The old mask is put back before the first ASSERT, which could leave the test early.
  const mode_t oldMask = ::umask(077);
  Result<VerdictStore, std::string> made = VerdictStore::open(folder_, VerdictStore::Access::readWrite);
  ::umask(oldMask);
  ASSERT_TRUE(made.ok()) << made.failure();
  EXPECT_TRUE(made.value().present());
  EXPECT_EQ(made.value().schemaVersion(), kHistorySchemaVersion);
  EXPECT_EQ(modeOf(folder_), 0755);
  EXPECT_EQ(modeOf(file_), 0644);

  // The writer is still open here, so this also shows that a reader can open the file beside it.
  VerdictStore reader = openStore(VerdictStore::Access::readOnly);
  EXPECT_TRUE(reader.present());
  EXPECT_EQ(reader.schemaVersion(), kHistorySchemaVersion);
  EXPECT_TRUE(history(reader).empty());

  // A path with doubled and trailing slashes is the same folder.
  Result<VerdictStore, std::string> again =
      VerdictStore::open(temp_.path() + "//analysis/", VerdictStore::Access::readWrite);
  EXPECT_TRUE(again.ok()) << again.failure();
}

TEST_F(HistoryStore, AReaderOfAMissingFolderOrFileFindsAnEmptyStoreAndMakesNothing) {
  // The first path lacks only its last folder, the second lacks several levels; a reader treats
  // both as an empty history and not as an error.
  for (const std::string& folder : {folder_, folder_ + "/below/further"}) {
    Result<VerdictStore, std::string> opened = VerdictStore::open(folder, VerdictStore::Access::readOnly);
    ASSERT_TRUE(opened.ok()) << opened.failure();
    VerdictStore& reader = opened.value();
    EXPECT_FALSE(reader.present());
    EXPECT_TRUE(history(reader).empty());
    EXPECT_FALSE(holds(reader, inputsOf("00012")));
    // The fallback is a record, not an empty value, so a failed call compares unequal to nullopt
    // and fails the check. Only a call that succeeds and finds no scan passes.
    EXPECT_EQ(reader.lastScan().valueOr(ScanRecord{}), std::nullopt);
    const Result<void, std::string> stored = reader.store(inputsOf("00012"), kTables, 0, columnsOf("t"), "{}");
    EXPECT_FALSE(stored.ok());
  }
  // Neither the opens nor the refused store calls may have made the folder as a side effect.
  EXPECT_FALSE(fs::exists(folder_));

  // Now the folder exists without the file, the second way in which a store can be absent. The
  // reader must not create the file either.
  ASSERT_EQ(::mkdir(folder_.c_str(), 0755), 0);
  EXPECT_FALSE(openStore(VerdictStore::Access::readOnly).present());
  EXPECT_FALSE(fs::exists(file_));

  // A writer makes only the last folder.
  const std::string deeper = folder_ + "/below/further";
  // The store's usual folder exists by now but "below" does not. The writer names this first
  // missing parent and stops, instead of making two levels.
  Result<VerdictStore, std::string> writer = VerdictStore::open(deeper, VerdictStore::Access::readWrite);
  ASSERT_FALSE(writer.ok());
  EXPECT_EQ(writer.failure(), "history: " + folder_ + "/below: no such folder");
}

TEST_F(HistoryStore, StoresAVerdictAndReadsEveryFieldBack) {
  VerdictStore writer = openStore();
  EventInputs inputs = inputsOf("00012");
  inputs.archiveName = "KR1_170102123456_00012_ERR_CORE_03.tbz2";
  inputs.archiveSize = 123456;
  // The value fits a signed 64-bit integer but lies above 2^53, so a detour through a double
  // anywhere on the way would change its last digits and fail the comparison below.
  inputs.archiveModified = 1'483'360'496'123'456'789;
  const VerdictColumns columns = {"170102,12:34:56", "1", "SN0001", "ERR_PCIE", "ERROR PCIE [PCIE01]", "KH", 75, 75,
                                  2, ""};
  ASSERT_TRUE(writer.store(inputs, {"d1", "f1"}, 1'700'000'000, columns, "{\"logNumber\":\"00012\"}").ok());

  // The reader is a second connection, so it sees the row only because the store has committed it.
  VerdictStore reader = openStore(VerdictStore::Access::readOnly);
  const std::vector<Verdict> verdicts = history(reader);
  ASSERT_EQ(verdicts.size(), 1u);
  const Verdict& verdict = verdicts[0];
  // The database assigns the id, so the test can ask only that it is positive, while the other
  // fields must come back exactly as given.
  EXPECT_GT(verdict.id, 0);
  EXPECT_EQ(verdict.inputs.logFolder, inputs.logFolder);
  EXPECT_EQ(verdict.inputs.logNumber, inputs.logNumber);
  EXPECT_EQ(verdict.inputs.summaryLine, inputs.summaryLine);
  EXPECT_EQ(verdict.inputs.archiveName, inputs.archiveName);
  EXPECT_EQ(verdict.inputs.archiveSize, inputs.archiveSize);
  EXPECT_EQ(verdict.inputs.archiveModified, inputs.archiveModified);
  EXPECT_EQ(verdict.tables.definitions, "d1");
  EXPECT_EQ(verdict.tables.fruTable, "f1");
  EXPECT_EQ(verdict.analysedAt, 1'700'000'000);
  EXPECT_TRUE(verdict.current);
  EXPECT_EQ(verdict.columns.eventTime, columns.eventTime);
  EXPECT_EQ(verdict.columns.cardNumber, columns.cardNumber);
  EXPECT_EQ(verdict.columns.serialNumber, columns.serialNumber);
  EXPECT_EQ(verdict.columns.category, columns.category);
  EXPECT_EQ(verdict.columns.title, columns.title);
  EXPECT_EQ(verdict.columns.topUnit, columns.topUnit);
  EXPECT_EQ(verdict.columns.topPercent, columns.topPercent);
  EXPECT_EQ(verdict.columns.hostPercent, columns.hostPercent);
  EXPECT_EQ(verdict.columns.noteCount, columns.noteCount);
  EXPECT_EQ(verdict.columns.errorKind, columns.errorKind);
  EXPECT_EQ(verdict.document, "{\"logNumber\":\"00012\"}");

  // A reader does not write.
  EXPECT_FALSE(reader.store(inputs, kTables, 0, columns, "{}").ok());
  EXPECT_FALSE(reader.recordScan({}).ok());
}

TEST_F(HistoryStore, HoldsCurrentOnlyForExactlyTheInputsOfTheCurrentVerdict) {
  VerdictStore verdicts = openStore();
  EventInputs withoutArchive = inputsOf("00012");
  EventInputs withArchive = inputsOf("00013");
  withArchive.archiveName = "KR1_x.tbz2";
  withArchive.archiveSize = 10;
  withArchive.archiveModified = 20;
  store(verdicts, withoutArchive, columnsOf("170102,12:34:56"));
  store(verdicts, withArchive, columnsOf("170102,12:34:57"));
  EXPECT_TRUE(holds(verdicts, withoutArchive));
  EXPECT_TRUE(holds(verdicts, withArchive));

  // Each entry alters one field. On the verdict with an archive, a name, size or time gets another
  // value (size 10 becomes 11) or is removed. On the one without, an absent size becomes 0, which
  // shows that absent and zero are kept apart.
  const struct {
    const char* change;
    std::function<void(EventInputs&)> apply;
  } changes[] = {
      {"log folder", [](EventInputs& in) { in.logFolder += "2"; }},
      {"log number", [](EventInputs& in) { in.logNumber = "00014"; }},
      {"summary line", [](EventInputs& in) { in.summaryLine += " "; }},
      {"archive name", [](EventInputs& in) { in.archiveName = in.archiveName ? *in.archiveName + "x" : "x"; }},
      {"archive name gone", [](EventInputs& in) { in.archiveName = std::nullopt; }},
      {"archive size", [](EventInputs& in) { in.archiveSize = in.archiveSize ? *in.archiveSize + 1 : 0; }},
      {"archive size gone", [](EventInputs& in) { in.archiveSize = std::nullopt; }},
      {"archive time", [](EventInputs& in) { in.archiveModified = in.archiveModified ? *in.archiveModified + 1 : 0; }},
      {"archive time gone", [](EventInputs& in) { in.archiveModified = std::nullopt; }},
  };
  for (const EventInputs& stored : {withoutArchive, withArchive}) {
    for (const auto& c : changes) {
      // Each change is applied to a fresh copy, so the changes do not add up and a failure points
      // at one field.
      EventInputs changed = stored;
      c.apply(changed);
      // Removing an archive field from the verdict that never had one changes nothing, and such
      // inputs are rightly held as current. Three of the nine changes are left out this way for
      // the first verdict and none for the second, so 6 + 9 = 15 checks remain.
      if (changed.archiveName == stored.archiveName && changed.archiveSize == stored.archiveSize &&
          changed.archiveModified == stored.archiveModified && changed.logFolder == stored.logFolder &&
          changed.logNumber == stored.logNumber && changed.summaryLine == stored.summaryLine) {
        continue;  // a NULL taken away from a NULL
      }
      EXPECT_FALSE(holds(verdicts, changed)) << c.change << " of " << stored.logNumber;
    }
  }
}

TEST_F(HistoryStore, ANewVerdictSupersedesTheEventsEarlierOneAndKeepsIt) {
  VerdictStore verdicts = openStore();
  // The three inputs differ step by step: the second has another summary line, the third also
  // gains an archive name. Folder and number stay the same, so the store sees one event analysed
  // three times.
  EventInputs first = inputsOf("00012");
  EventInputs second = first;
  second.summaryLine += " again";
  EventInputs third = second;
  third.archiveName = "KR1_late.tbz2";
  store(verdicts, first, columnsOf("170102,12:34:56"), "{\"n\":1}");
  // The same log number under another folder is another event. It is stored between the first and
  // second verdicts so that a supersede by number alone would show: its verdict must still be
  // current at the end.
  store(verdicts, inputsOf("00012", "/other/log"), columnsOf("170102,12:34:56"), "{\"other\":1}");
  store(verdicts, second, columnsOf("170102,12:34:56"), "{\"n\":2}");
  store(verdicts, third, columnsOf("170102,12:34:56"), "{\"n\":3}");

  EXPECT_FALSE(holds(verdicts, first));
  EXPECT_FALSE(holds(verdicts, second));
  EXPECT_TRUE(holds(verdicts, third));
  EXPECT_TRUE(holds(verdicts, inputsOf("00012", "/other/log")));

  const std::vector<Verdict> current = history(verdicts, {.logFolder = kLogFolder});
  ASSERT_EQ(current.size(), 1u);
  EXPECT_EQ(current[0].document, "{\"n\":3}");
  // All three have the same event time, so the order in which they were stored decides, latest
  // first: 3, 2, 1. The verdict of the other folder is filtered out, which leaves three rows of
  // the four.
  const std::vector<Verdict> all = history(verdicts, {.logFolder = kLogFolder, .includeSuperseded = true});
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].document, "{\"n\":3}");
  EXPECT_TRUE(all[0].current);
  EXPECT_EQ(all[1].document, "{\"n\":2}");
  EXPECT_FALSE(all[1].current);
  EXPECT_EQ(all[2].document, "{\"n\":1}");
  EXPECT_FALSE(all[2].current);
  // The superseded row keeps the inputs it was stored with; superseding changes its current flag
  // and not its content.
  EXPECT_EQ(all[2].inputs.summaryLine, first.summaryLine);
}

TEST_F(HistoryStore, HistoryFiltersAndGivesTheNewestEventFirst) {
  VerdictStore verdicts = openStore();
  // Stored out of event order; 00003 and 00004 share a time.
  store(verdicts, inputsOf("00001"), columnsOf("170101,10:00:00", "1"));
  store(verdicts, inputsOf("00003"), columnsOf("170103,10:00:00", "2"));
  store(verdicts, inputsOf("00002"), columnsOf("170102,23:59:59", "1"));
  store(verdicts, inputsOf("00004"), columnsOf("170103,10:00:00", "1"));
  store(verdicts, inputsOf("00005", "/other/log"), columnsOf("170104,00:00:00", "1"));
  EventInputs again = inputsOf("00001");
  again.summaryLine += " again";
  store(verdicts, again, columnsOf("170101,10:00:00", "1"));

  // The start day is inclusive: "170103" finds the events of 170103,10:00:00. With all filters
  // set, a verdict must pass each of them: 00003 drops out by its card, 00001 by its day and 00005
  // by its folder, leaving 00004 and 00002. The card text with quotes finds nothing because it is
  // compared as a value and does not become part of the SQL.
  const struct {
    const char* name;
    HistoryFilter filter;
    std::vector<std::string> logNumbers;
  } cases[] = {
      {"all current", {}, {"00005", "00004", "00003", "00002", "00001"}},
      {"with superseded", {.includeSuperseded = true}, {"00005", "00004", "00003", "00002", "00001", "00001"}},
      {"log folder", {.logFolder = "/other/log"}, {"00005"}},
      {"card", {.cardNumber = "2"}, {"00003"}},
      {"since a day", {.sinceDate = "170103"}, {"00005", "00004", "00003"}},
      {"since a later day", {.sinceDate = "170105"}, {}},
      {"all at once", {.logFolder = kLogFolder, .cardNumber = "1", .sinceDate = "170102"}, {"00004", "00002"}},
      {"no such card", {.cardNumber = "1' OR '1'='1"}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> found;
    for (const Verdict& verdict : history(verdicts, c.filter)) found.push_back(verdict.inputs.logNumber);
    EXPECT_EQ(found, c.logNumbers) << c.name;
  }
  // Of two verdicts of one event time, the later stored comes first.
  const std::vector<Verdict> all = history(verdicts, {.includeSuperseded = true});
  // Event 00001 is the oldest and has two verdicts of the same time, so they end the list: the
  // current one is last but one and the superseded one is last.
  EXPECT_TRUE(all.back().current == false && all[all.size() - 2].current);
}

// What the metrics read: current verdicts counted by card, serial, category
// and error kind; and each card's newest verdict that blames a unit, where a
// newer verdict that blames none (a failure, a short result) does not count,
// nor does a superseded one or another log folder's.
TEST_F(HistoryStore, TalliesTheCurrentVerdictsAndFindsEachCardsNewestBlame) {
  VerdictStore verdicts = openStore();
  // An empty top unit stands for a verdict that blames none and gets 0 percent; a named unit gets
  // 90.
  const auto columns = [](std::string time, std::string card, std::string serial, std::string category,
                          std::string topUnit, std::string errorKind = "") {
    return VerdictColumns{std::move(time), std::move(card), std::move(serial), std::move(category), "",
                          std::move(topUnit), topUnit.empty() ? 0 : 90, 0, 0, std::move(errorKind)};
  };
  // The events 00001 to 00003 share card, serial, category and an empty error kind, so they form
  // one tally of 3. Its newest time is that of 00003, which blames no unit: the tally counts it,
  // the search for blames passes over it.
  store(verdicts, inputsOf("00001"), columns("170101,10:00:00", "1", "SN1", "ERR_CORE", "KR"), "{\"n\":1}");
  store(verdicts, inputsOf("00002"), columns("170102,10:00:00", "1", "SN1", "ERR_CORE", "KR"), "{\"n\":2}");
  store(verdicts, inputsOf("00003"), columns("170103,10:00:00", "1", "SN1", "ERR_CORE", ""), "{\"n\":3}");
  store(verdicts, inputsOf("00004"), columns("170104,10:00:00", "1", "SN1", "", "", "archiveMissing"));
  store(verdicts, inputsOf("00005"), columns("170101,09:00:00", "1", "SN2", "ERR_HBM", "KR"), "{\"n\":5}");
  store(verdicts, inputsOf("00006"), columns("170105,09:00:00", "2", "SN9", "ERR_HTBT", "KH"), "{\"n\":6}");
  store(verdicts, inputsOf("00007", "/other/log"), columns("170109,09:00:00", "1", "SN1", "ERR_CORE", "KR"));
  // 00006 analysed again: its newer verdict blames no unit.
  EventInputs again = inputsOf("00006");
  again.summaryLine += " again";
  // This supersedes the verdict that blamed KH. Card 2 keeps a tally of one event but has no blame
  // left, because its current verdict names no unit and the older one no longer counts.
  store(verdicts, again, columns("170105,09:00:00", "2", "SN9", "ERR_HTBT", ""), "{\"n\":60}");

  Result<std::vector<VerdictTally>, std::string> tallied = verdicts.tallyCurrent(std::string(kLogFolder));
  ASSERT_TRUE(tallied.ok()) << tallied.failure();
  std::vector<std::string> tallies;
  for (const VerdictTally& t : tallied.value()) {
    tallies.push_back(t.cardNumber + "/" + t.serialNumber + "/" + t.category + "/" + t.errorKind + " " +
                      std::to_string(t.events) + " " + t.newestEventTime);
  }
  // The list is compared with its order: by card, then serial, then category. The empty category
  // of the failed analysis sorts before ERR_CORE, so archiveMissing comes first.
  EXPECT_EQ(tallies, (std::vector<std::string>{"1/SN1//archiveMissing 1 170104,10:00:00",
                                                "1/SN1/ERR_CORE/ 3 170103,10:00:00",
                                                "1/SN2/ERR_HBM/ 1 170101,09:00:00",
                                                "2/SN9/ERR_HTBT/ 1 170105,09:00:00"}));

  Result<std::vector<Verdict>, std::string> blames = verdicts.newestBlames(std::string(kLogFolder));
  ASSERT_TRUE(blames.ok()) << blames.failure();
  std::vector<std::string> found;
  for (const Verdict& v : blames.value()) found.push_back(v.inputs.logNumber + " " + v.document);
  // A card here is number and serial together: card number 1 gives one blame for SN1 and another
  // for SN2. For SN1 the answer is 00002, since 00003 and 00004 are newer but blame nothing, and
  // the event of 170109 belongs to the other log folder.
  EXPECT_EQ(found, (std::vector<std::string>{"00002 {\"n\":2}", "00005 {\"n\":5}"}));

  Result<std::vector<VerdictTally>, std::string> elsewhere = verdicts.tallyCurrent("/other/log");
  ASSERT_TRUE(elsewhere.ok());
  ASSERT_EQ(elsewhere.value().size(), 1u);
  EXPECT_EQ(elsewhere.value()[0].events, 1);
}

TEST_F(HistoryStore, RefusesAFolderOrFileThatAnotherUserCouldHaveChanged) {
  {
    // The inner scope closes the store before the cases below start to move its file and folder
    // about. The one verdict stored here is the mark by which each case later sees that nothing
    // was lost.
    VerdictStore made = openStore();
    store(made, inputsOf("00012"), columnsOf("170102,12:34:56"));
  }
  const std::string outside = temp_.pathOf("outside");
  ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
  const std::string moved = temp_.pathOf("moved");

  // Gives an action that first moves the real folder or file aside and then puts something else in
  // its place. The path and the inner action are captured as copies, since the arguments can be
  // temporaries that are gone when the returned function runs.
  const auto byRename = [&](const std::string& from, const std::function<void()>& put) {
    return [&, from, put] {
      fs::rename(from, moved);
      put();
    };
  };
  // Each case has a set-up that spoils one thing, the failure expected from it, and a tear-down
  // that restores the exact earlier state, because the cases run one after another on the same
  // store.
  const struct {
    const char* name;
    std::function<void()> setUp;
    std::string failure;
    std::function<void()> tearDown;
    std::string path = "";  // the folder opened when not the store's
  } cases[] = {
      {"a link at the folder's place",
       byRename(folder_, [&] { fs::create_directory_symlink(moved, folder_); }), folder_ + ": a symbolic link",
       [&] { fs::remove(folder_), fs::rename(moved, folder_); }},
      {"a dangling link at the folder's place", [&] { fs::rename(folder_, moved), fs::create_symlink("/nowhere", folder_); },
       folder_ + ": a symbolic link", [&] { fs::remove(folder_), fs::rename(moved, folder_); }},
      {"a link above the folder",
       [&] {
         // The folder itself stays a real one owned by root; only its parent is reached through a
         // link. The store must therefore look at each part of the path, and the failure names the
         // link and not the folder below it.
         fs::rename(folder_, outside + "/analysis");
         fs::create_directory_symlink(outside, temp_.pathOf("linked"));
       },
       temp_.pathOf("linked") + ": a symbolic link",
       [&] { fs::remove(temp_.pathOf("linked")), fs::rename(outside + "/analysis", folder_); },
       temp_.pathOf("linked") + "/analysis"},
      {"a file at the folder's place", [&] { fs::rename(folder_, moved), temp_.write("analysis", "x"); },
       folder_ + ": not a folder", [&] { fs::remove(folder_), fs::rename(moved, folder_); }},
      {"a folder of another user", [&] { ASSERT_EQ(::chown(folder_.c_str(), 1234, 1234), 0); },
       folder_ + ": not owned by root", [&] { ASSERT_EQ(::chown(folder_.c_str(), 0, 0), 0); }},
      {"a folder writable by its group", [&] { ::chmod(folder_.c_str(), 0775); },
       folder_ + ": writable by group or others", [&] { ::chmod(folder_.c_str(), 0755); }},
      {"a folder writable by others", [&] { ::chmod(folder_.c_str(), 0757); },
       folder_ + ": writable by group or others", [&] { ::chmod(folder_.c_str(), 0755); }},
      {"a link at the file's place",
       byRename(file_, [&] { fs::create_symlink(moved, file_); }), file_ + ": a symbolic link",
       [&] { fs::remove(file_), fs::rename(moved, file_); }},
      {"a FIFO at the file's place", [&] { fs::rename(file_, moved), ::mkfifo(file_.c_str(), 0644); },
       file_ + ": not a regular file", [&] { fs::remove(file_), fs::rename(moved, file_); }},
      {"a folder at the file's place", [&] { fs::rename(file_, moved), ::mkdir(file_.c_str(), 0755); },
       file_ + ": not a regular file", [&] { fs::remove(file_), fs::rename(moved, file_); }},
      {"a file of another user", [&] { ASSERT_EQ(::chown(file_.c_str(), 1234, 0), 0); },
       file_ + ": not owned by root", [&] { ASSERT_EQ(::chown(file_.c_str(), 0, 0), 0); }},
      {"a file writable by its group", [&] { ::chmod(file_.c_str(), 0664); }, file_ + ": writable by group or others",
       [&] { ::chmod(file_.c_str(), 0644); }},
      {"a file writable by others", [&] { ::chmod(file_.c_str(), 0646); }, file_ + ": writable by group or others",
       [&] { ::chmod(file_.c_str(), 0644); }},
  };
  for (const auto& c : cases) {
    c.setUp();
    // Both modes must refuse with the same text. The read-write open matters most here, as it is
    // the one that could create or repair something at the refused place.
    for (VerdictStore::Access access : {VerdictStore::Access::readOnly, VerdictStore::Access::readWrite}) {
      Result<VerdictStore, std::string> opened = VerdictStore::open(c.path.empty() ? folder_ : c.path, access);
      EXPECT_EQ(opened.ok() ? "opened" : opened.failure(), "history: " + c.failure) << c.name;
    }
    // The state is restored before the reader opens, so the reader sees the original file again
    // and not the one that was put in its place.
    c.tearDown();
    // Nothing was made in place of what was refused, and nothing changed.
    VerdictStore reader = openStore(VerdictStore::Access::readOnly);
    EXPECT_EQ(history(reader).size(), 1u) << c.name;
  }
  // Here the last tear-down that used this place has moved the folder back, so anything found
  // under it would have been made through the link. In the same way the dangling link's target
  // must still be absent.
  EXPECT_FALSE(fs::exists(outside + "/analysis"));
  EXPECT_FALSE(fs::exists("/nowhere"));

  // These two are refused for how the path is spelled. In the second, no folder x exists, yet the
  // failure names the whole path and its dots and not a missing folder.
  EXPECT_EQ(VerdictStore::open("relative/analysis", VerdictStore::Access::readWrite).failure(),
            "history: relative/analysis: not an absolute path");
  EXPECT_EQ(VerdictStore::open(temp_.path() + "/x/../analysis", VerdictStore::Access::readOnly).failure(),
            "history: " + temp_.path() + "/x/../analysis: not a plain path (holds . or ..)");
}

TEST_F(HistoryStore, RefusesANewerSchemaInBothModes) {
  { openStore(); }
  {
    SqliteDatabase raw = rawDatabase();
    // user_version is an integer in the database header that SQLite leaves to the application, and
    // the store reads its schema version from it. 4 is one above the 3 this program knows, so a
    // new migration means raising both numbers in this test.
    ASSERT_TRUE(raw.execute("PRAGMA user_version = 4").ok());
  }
  for (VerdictStore::Access access : {VerdictStore::Access::readOnly, VerdictStore::Access::readWrite}) {
    EXPECT_EQ(refusal(access), "history: " + file_ + ": schema version 4 is newer than this program's 3");
  }
}

TEST_F(HistoryStore, RefusesAFileThatIsNoDatabase) {
  ASSERT_EQ(::mkdir(folder_.c_str(), 0755), 0);
  // A page of the letter x lacks the header that SQLite looks for. SQLite does not read the file
  // when it is opened but at the first statement, so the refusal shows that opening the store
  // already reads from the database.
  temp_.write("analysis/history.db", std::string(4096, 'x'));
  for (VerdictStore::Access access : {VerdictStore::Access::readOnly, VerdictStore::Access::readWrite}) {
    EXPECT_EQ(refusal(access), "history: " + file_ + ": file is not a database");
  }
}

TEST_F(HistoryStore, UpgradesAVersionOneDatabaseAndAReaderReadsWhatItHolds) {
  ASSERT_EQ(::mkdir(folder_.c_str(), 0755), 0);
  {
    Result<SqliteDatabase, std::string> made =
        SqliteDatabase::open(file_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(made.ok());
    // Only the first migration runs, which leaves the file as a version 1 program would. The row
    // is then inserted with plain SQL, since the store's own write path works on the newest
    // schema.
    ASSERT_TRUE(made.value().execute(historyMigrations()[0].sql).ok());
    ASSERT_TRUE(made.value()
                    .execute("INSERT INTO verdicts (log_folder, log_number, summary_line, definitions_sha256,"
                             " fru_table_sha256, analysed_at, current, event_time, card_number, serial_number,"
                             " category, title, top_unit, top_percent, host_percent, note_count, error_kind,"
                             " document) VALUES ('/log', '00012', 'line', 'd', 'f', 1, 1, '170102,12:34:56', '1',"
                             " 'SN', 'ERR_CORE', 'T', 'KR', 100, 0, 0, '', '{}')")
                    .ok());
  }
  ::chmod(file_.c_str(), 0644);

  {
    VerdictStore reader = openStore(VerdictStore::Access::readOnly);
    // A reader does not upgrade: it reports the version it finds and still reads the verdicts.
    EXPECT_EQ(reader.schemaVersion(), 1);
    ASSERT_EQ(history(reader).size(), 1u);
    // The INSERT leaves out the archive columns, so they are NULL and match the three empty
    // inputs.
    EXPECT_TRUE(holds(reader, {"/log", "00012", "line", std::nullopt, std::nullopt, std::nullopt}));
    const Result<std::optional<ScanRecord>, std::string> scan = reader.lastScan();
    // The old schema gives a failure and not an empty value, so that a caller does not mistake it
    // for a store in which no scan has run yet.
    ASSERT_FALSE(scan.ok());
    EXPECT_EQ(scan.failure(), "history: " + file_ +
                                  ": schema version 1 is older than this program's 3; a scan (krlog_analysis --scan)"
                                  " upgrades it");
  }

  // Opening for writing runs the remaining migrations. The row inserted under version 1 must still
  // be there afterwards.
  VerdictStore writer = openStore();
  EXPECT_EQ(writer.schemaVersion(), kHistorySchemaVersion);
  const std::vector<Verdict> kept = history(writer);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].inputs.logFolder, "/log");
  ASSERT_TRUE(writer.recordScan({100, 160, 3, 1, true}).ok());
  // The second scan is recorded as not completed, and lastScan must return it all the same: the
  // latest record counts, whether or not the scan finished.
  ASSERT_TRUE(writer.recordScan({200, 230, 0, 0, false}).ok());

  VerdictStore reader = openStore(VerdictStore::Access::readOnly);
  EXPECT_EQ(reader.schemaVersion(), kHistorySchemaVersion);
  const Result<std::optional<ScanRecord>, std::string> scan = reader.lastScan();
  ASSERT_TRUE(scan.ok()) << scan.failure();
  ASSERT_TRUE(scan.value().has_value());
  EXPECT_EQ(scan.value()->startedAt, 200);
  EXPECT_EQ(scan.value()->finishedAt, 230);
  EXPECT_FALSE(scan.value()->completed);
}

TEST_F(HistoryStore, KeepsTheLastThousandScans) {
  Result<SqliteDatabase, std::string> memory =
      SqliteDatabase::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  ASSERT_TRUE(memory.ok());
  // The handle is taken before the database object is moved into the store. The move passes the
  // connection on without closing it, so the handle stays usable for as long as the store lives.
  sqlite3* raw = memory.value().get();
  Result<VerdictStore, std::string> opened = VerdictStore::openForTesting(std::move(memory.value()));
  ASSERT_TRUE(opened.ok()) << opened.failure();
  VerdictStore& verdicts = opened.value();
  EXPECT_EQ(verdicts.lastScan().valueOr(ScanRecord{}), std::nullopt);
  // Five more than the limit: the scans starting at 1 to 5 must be gone, which leaves 1000 rows
  // with 6 as the smallest start. This is counted below with SQL on the same connection, as an
  // in-memory database cannot be seen from another one.
  for (std::int64_t scan = 1; scan <= 1005; ++scan) {
    ASSERT_TRUE(verdicts.recordScan({scan, scan + 1, scan, 0, true}).ok());
  }
  EXPECT_EQ(verdicts.lastScan().value()->startedAt, 1005);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT count(*), min(started_at) FROM scans", -1, &count, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int64(count, 0), 1000);
  EXPECT_EQ(sqlite3_column_int64(count, 1), 6);
  sqlite3_finalize(count);
  EXPECT_FALSE(verdicts.lockForScan().ok()) << "a store without a folder has nothing to lock";
}

// Runs `body` in a child process and waits for it; gives the wait status.
int inChild(const std::function<void()>& body) {
  // A SQLite connection must not be used across a fork, so a body that needs the database opens
  // its own connection. The child ends with _exit, which runs no destructors: otherwise its copy
  // of the fixture could remove the temporary folder the parent still uses.
  const pid_t child = ::fork();
  if (child == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // This is the raw status of waitpid. An exit code sits in the second byte, so exit 3 gives 3 <<
  // 8 = 768, while a death by signal gives the signal's number in the low bits.
  return status;
}

TEST_F(HistoryStore, AStoreThatDiesBeforeItsCommitLeavesThePreviousState) {
  {
    VerdictStore made = openStore();
    store(made, inputsOf("00012"), columnsOf("170102,12:34:56"), "{\"n\":1}");
  }
  // The child dies the moment the library is about to commit the store's
  // transaction: every row is written then, none committed.
  const struct {
    // SQLite takes the hook as a plain function pointer, which a lambda converts to only if it
    // captures nothing. The SIGKILL variant pauses after the signal so that the hook does not
    // return and let the commit go on.
    const char* name;
    int (*die)(void*);
    int status;
  } deaths[] = {
      {"_exit", [](void*) -> int { ::_exit(3); }, 3 << 8},
      {"SIGKILL", [](void*) -> int { ::kill(::getpid(), SIGKILL); ::pause(); return 0; }, SIGKILL},
  };
  for (const auto& death : deaths) {
    const int status = inChild([&] {
      SqliteDatabase raw = rawDatabase();
      sqlite3* handle = raw.get();
      // The store is built on a connection whose handle the test keeps, because the hook must sit
      // on the very connection that commits. The hook is set only after this open, so a commit
      // made while opening would not trigger it.
      Result<VerdictStore, std::string> opened = VerdictStore::openForTesting(std::move(raw));
      if (!opened.ok()) ::_exit(10);
      sqlite3_commit_hook(handle, death.die, nullptr);
      EventInputs changed = inputsOf("00012");
      changed.summaryLine += " changed";
      (void)opened.value().store(changed, kTables, 0, columnsOf("170102,12:34:56"), std::string(100000, 'x'));
      ::_exit(11);
    });
    // Exit 10 means that the store did not open and 11 that the write returned without dying in
    // the hook. Both differ from the two expected deaths and so fail here with a telling number.
    EXPECT_EQ(status, death.status) << death.name;

    VerdictStore verdicts = openStore();
    const std::vector<Verdict> all = history(verdicts, {.includeSuperseded = true});
    // Neither the new row nor the change of the old row's current flag may be visible: superseding
    // and inserting take effect together or not at all.
    ASSERT_EQ(all.size(), 1u) << death.name;
    EXPECT_TRUE(all[0].current);
    EXPECT_EQ(all[0].document, "{\"n\":1}");
    EXPECT_TRUE(holds(verdicts, inputsOf("00012")));
  }
}

// A first scan stopped between making the file and its tables leaves an
// empty file: a reader sees an empty history, the next scan makes the tables.
TEST_F(HistoryStore, AnEmptyFileIsAnEmptyHistory) {
  fs::create_directories(folder_);
  // The mode is set explicitly because create_directories goes through the umask, and a folder
  // writable by its group would be refused.
  fs::permissions(folder_, fs::perms(0755));
  // SQLite treats a file of no bytes as a valid, empty database, so this is a store with no tables
  // and no schema version yet.
  const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ::close(fd);
  VerdictStore reader = openStore(VerdictStore::Access::readOnly);
  EXPECT_TRUE(history(reader).empty());
  Result<std::optional<ScanRecord>, std::string> scan = reader.lastScan();
  ASSERT_TRUE(scan.ok()) << scan.failure();
  // Unlike a version 1 file, where the same call fails, the empty file gives a success without a
  // value.
  EXPECT_FALSE(scan.value());
  VerdictStore writer = openStore();
  EXPECT_EQ(writer.schemaVersion(), kHistorySchemaVersion);
}

// A scan that died while writing leaves its journal: a reader that may write
// the file (root) undoes the dead scan's part and reads; any other reader is
// told that the next scan mends it.
TEST_F(HistoryStore, AReaderAfterAScanThatDiedWritingRecoversOrIsToldThatTheNextScanMendsIt) {
  // Each round removes the file and lets the store make a new one, so the second round does not
  // build on what the first recovered.
  for (const bool asRoot : {false, true}) {
    fs::remove(file_);
    { openStore(); }
    const int status = inChild([&] {
      SqliteDatabase raw = rawDatabase();
      sqlite3* handle = raw.get();
      // A cache of one page writes the changed pages into the file before
      // the commit: the journal is needed to undo them.
      sqlite3_exec(handle, "PRAGMA cache_size = 1", nullptr, nullptr, nullptr);
      Result<VerdictStore, std::string> opened = VerdictStore::openForTesting(std::move(raw));
      if (!opened.ok()) ::_exit(10);
      sqlite3_commit_hook(handle, [](void*) -> int { ::_exit(3); }, nullptr);
      (void)opened.value().store(inputsOf("00012"), kTables, 0, columnsOf("t"), std::string(500000, 'x'));
      ::_exit(11);
    });
    // Exit 3 shows that the child died in the commit hook. The journal checked next is the
    // precondition for the rest; without it there would be nothing to recover.
    ASSERT_EQ(status, 3 << 8);
    ASSERT_TRUE(fs::exists(file_ + "-journal"));

    if (asRoot) {
      // Read-only access of the store does not stop SQLite from rolling back here: as root the
      // process can write the file, so the journal is played back and removed, and the
      // half-written verdict disappears.
      VerdictStore reader = openStore(VerdictStore::Access::readOnly);
      EXPECT_TRUE(history(reader).empty());
      EXPECT_FALSE(fs::exists(file_ + "-journal"));
      continue;
    }
    // Another user may pass through the folders and read the file, not write it.
    fs::permissions(temp_.path(), fs::perms(0755));
    const std::string told = "history: " + file_ +
                             ": attempt to write a readonly database; a scan stopped while writing, and the"
                             " next scan (krlog_analysis --scan) undoes its part";
    // The group ids are dropped first, since a process that has given up root may no longer change
    // them. Setting the real, effective and saved ids together leaves no way back to root. Exit 10
    // reports that this failed, 12 that the refusal had another text.
    const int reader = inChild([&] {
      if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(10);
      ::_exit(refusal(VerdictStore::Access::readOnly) == told ? 0 : 12);
    });
    EXPECT_EQ(reader, 0);
    // The unprivileged reader must leave the journal alone, as it is still needed. The read-write
    // open that follows uses it and removes it.
    EXPECT_TRUE(fs::exists(file_ + "-journal"));
    { openStore(); }
    EXPECT_FALSE(fs::exists(file_ + "-journal"));
  }
}

TEST_F(HistoryStore, StoresKilledAtAnyMomentLeaveOneCurrentVerdictPerEvent) {
  { openStore(); }
  for (int round = 0; round < 5; ++round) {
    const pid_t child = ::fork();
    if (child == 0) {
      VerdictStore verdicts = openStore();
      // Writes without end until the parent kills it. The count determines the whole row: n = 9
      // goes to event 00000 with analysis time 9 and a document of 9 % 7 * 5000 = 10000 bytes. The
      // varying lengths make the writes touch different numbers of pages.
      for (int n = 0;; ++n) {
        EventInputs inputs = inputsOf("0000" + std::to_string(n % 3));
        inputs.summaryLine += std::to_string(n);
        if (!verdicts.store(inputs, kTables, n, columnsOf("170102,12:34:56"), std::string(n % 7 * 5000, 'd')).ok()) {
          ::_exit(1);
        }
      }
    }
    // The waits are 30, 67, 104, 141 and 178 milliseconds, so the kills fall at different points
    // of the write loop. The rounds share one file, so later ones also start from what earlier
    // kills left.
    std::this_thread::sleep_for(std::chrono::milliseconds(30 + 37 * round));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child ends by itself only when a store call fails, and then with exit 1. That would mean
    // the kill did not interrupt a running writer, so the round would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own: " << status;

    // This open comes before the integrity check, so that an interrupted transaction is already
    // undone when the pages are examined.
    VerdictStore verdicts = openStore();
    SqliteDatabase raw = rawDatabase();
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw.get(), "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    const std::vector<Verdict> all = history(verdicts, {.includeSuperseded = true});
    std::map<std::string, int> currentOf;
    for (const Verdict& verdict : all) {
      // A superseded verdict adds 0 but still creates the entry, so an event left with no current
      // verdict shows up as 0 instead of being missed. Two current ones would show as 2.
      currentOf[verdict.inputs.logNumber] += verdict.current ? 1 : 0;
      // Every verdict is whole: its document has the length its store gave.
      EXPECT_EQ(verdict.document, std::string(verdict.analysedAt % 7 * 5000, 'd'));
    }
    // Exactly one is right at any moment of the kill: the old verdict if the transaction was
    // undone, the new one if it was committed.
    for (const auto& [number, count] : currentOf) EXPECT_EQ(count, 1) << number << " in round " << round;
  }
}

TEST_F(HistoryStore, AFullDiskLeavesThePreviousState) {
  { openStore(); }
  SqliteDatabase raw = rawDatabase();
  // The page limit belongs to a connection and not to the file, so the handle of the very
  // connection the store writes through is kept.
  sqlite3* handle = raw.get();
  Result<VerdictStore, std::string> opened = VerdictStore::openForTesting(std::move(raw));
  ASSERT_TRUE(opened.ok()) << opened.failure();
  VerdictStore& verdicts = opened.value();
  store(verdicts, inputsOf("00012"), columnsOf("170102,12:34:56"), "{\"n\":1}");
  // No page more than the file has now.
  ASSERT_EQ(sqlite3_exec(handle, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr), SQLITE_OK);
  EventInputs changed = inputsOf("00012");
  changed.summaryLine += " changed";
  const Result<void, std::string> full =
      verdicts.store(changed, kTables, 0, columnsOf("170102,12:34:56"), std::string(200000, 'x'));
  ASSERT_FALSE(full.ok());
  EXPECT_EQ(full.failure(), "history: " + file_ + ": database or disk is full");
  // Autocommit is on only while no transaction is open. Were it still off, the connection would
  // keep its locks and later calls would land in the abandoned transaction.
  EXPECT_EQ(sqlite3_get_autocommit(handle), 1) << "the failed store left its transaction open";

  VerdictStore reader = openStore(VerdictStore::Access::readOnly);
  const std::vector<Verdict> all = history(reader, {.includeSuperseded = true});
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(all[0].current);
  EXPECT_EQ(all[0].document, "{\"n\":1}");
}

TEST_F(HistoryStore, HostileTextsGoInAndComeOutUnchanged) {
  VerdictStore verdicts = openStore();
  // The texts with a NUL are built with an explicit length, 12 for 6 + 1 + 5 characters, as the
  // constructor without one would stop at the NUL. The last text is one mebibyte long.
  const std::string texts[] = {
      "it's \"quoted\"",
      "'); DROP TABLE verdicts; --",
      std::string("before\0after", 12),
      std::string("\0", 1),
      "\xff\xfe not UTF-8 \xc3",
      "",
      "?1 ?2 :name @x $y",
      std::string(1 << 20, 'L'),
  };
  int number = 0;
  for (const std::string& text : texts) {
    // Each text serves as its own log folder, so filtering by the text finds exactly the row
    // stored in this round, even though the earlier rounds' rows are still there.
    EventInputs inputs = {text, std::to_string(++number), text, text, std::nullopt, std::nullopt};
    const VerdictColumns columns = {text, text, text, text, text, text, 1, 2, 3, text};
    ASSERT_TRUE(verdicts.store(inputs, {text, text}, 0, columns, text).ok());
    EXPECT_TRUE(holds(verdicts, inputs));
    // A NUL byte is no end of the text.
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
      // "before", a NUL and "after" is cut to "before". If the store bound or compared its texts
      // only up to the NUL, the cut inputs would count as current.
      EventInputs cut = inputs;
      cut.summaryLine = text.substr(0, nul);
      EXPECT_FALSE(holds(verdicts, cut));
    }
    const std::vector<Verdict> found = history(verdicts, {.logFolder = text});
    ASSERT_EQ(found.size(), 1u) << number;
    const Verdict& verdict = found[0];
    // The text fields are compared through pointers in one loop, so a mangled column is found
    // whichever it is. The log number is the one text left out, as it holds the running count.
    for (const std::string* field :
         {&verdict.inputs.logFolder, &verdict.inputs.summaryLine, &*verdict.inputs.archiveName,
          &verdict.tables.definitions, &verdict.tables.fruTable, &verdict.columns.eventTime,
          &verdict.columns.cardNumber, &verdict.columns.serialNumber, &verdict.columns.category,
          &verdict.columns.title, &verdict.columns.topUnit, &verdict.columns.errorKind, &verdict.document}) {
      EXPECT_EQ(*field, text) << number;
    }
  }
  // No text may have removed or superseded the row of another: there is one current verdict for
  // each text.
  EXPECT_EQ(history(verdicts).size(), std::size(texts));
}

TEST_F(HistoryStore, AScanWaitsForTheScanThatHoldsTheLock) {
  // Opened without taking the lock. The child inherits a copy of this store through the fork but
  // does not use it; it opens its own and locks that.
  VerdictStore first = openStore();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    VerdictStore holder = openStore();
    // The byte is written only once the lock is held, so the parent, which blocks on the pipe,
    // cannot ask for the lock too early. The lock is not released explicitly: it ends with the
    // child's process.
    if (!holder.lockForScan().ok()) ::_exit(1);
    (void)!::write(ready[1], "x", 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(first.lockForScan().ok());
  const auto waited = std::chrono::steady_clock::now() - start;
  // The child holds the lock for 400 milliseconds after writing the byte. Asking for only 200
  // leaves room for the time the parent needs to wake up and start its clock.
  EXPECT_GE(waited, std::chrono::milliseconds(200));
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
}  // namespace krlog::analysis
