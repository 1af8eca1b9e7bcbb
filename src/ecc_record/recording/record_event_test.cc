/*
 * Runs recordEvent on temporary log folders and checks how a run ends: its message, whether ECCLOG
 * is left open and whether an event file counts as missing. The cases follow the order of the
 * run's steps, from the length checks through INFO.txt and the group lookup to the event kind and
 * the dump. Those that get as far as the group lookup run under withGroupFile, so the host's own
 * groups don't decide the result.
 */
#include "ecc_record/recording/record_event.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "common/testing/temp_folder.h"

namespace krlog::ecc_record {
namespace {

using krlog::testing::TempFolder;

constexpr const char* kEvent = "KR0_231224153000_00012_CRCT_MCU_50";
constexpr const char* kInfo = "KR Board Name: BOARDA\nKR Board S/N: 1234\nKR Chip S/N: C9\n";

// Leaves beforeAppend empty and the lock deadline at its default, as for a run outside a scan.
EventRecording record(const std::string& logDirectory, const std::string& name, MessageList& messages) {
  EventRequest request;
  request.logDirectory = logDirectory;
  request.errorLogName = name;
  return recordEvent(request, messages);
}

// Runs `body` in a child process of its own mount namespace whose
// /etc/group holds `groups`, so that a case sees the ECC group there or not
// whatever this host has; the child's failed checks fail the test. Needs root.
void withGroupFile(const std::string& groups, const std::function<void()>& body) {
  // The skip returns from this helper only; callers make it their last statement, so nothing runs
  // after it without the group file.
  if (::geteuid() != 0) GTEST_SKIP() << "a mount namespace of its own needs root";
  const testing::TempFolder scratch("ecc_record_groups_");
  const std::string groupFile = scratch.write("group", groups);
  // In this style the child starts the test program afresh and runs the test up to the exit check,
  // instead of going on from a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The mounts are made private first, so that the bind over /etc/group doesn't spread to the
  // host. Failed checks inside body happen in the child and reach the parent only through the exit
  // code: 0 passes, 1 means a failed check, 2 a mount that could not be set up.
  EXPECT_EXIT(
      {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(groupFile.c_str(), "/etc/group", nullptr, MS_BIND, nullptr) != 0) {
          std::perror("a private /etc/group");
          std::_Exit(2);
        }
        body();
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The two texts differ only in the kradmin line, which decides whether getgrnam finds the group.
constexpr const char* kWithEccGroup = "root:x:0:\nkradmin:x:4242:\n";
constexpr const char* kWithoutEccGroup = "root:x:0:\n";

TEST(RecordEvent, RefusesPathsLongerThanKeptBeforeOpeningAnything) {
  // Equal to kLogDirectoryCapacity and kErrorLogNameCapacity, so one more character is the
  // shortest input refused. Change these along with the limits.
  const std::string directory(223, 'd');
  const std::string name(223, 'n');
  struct Case {
    std::string logDirectory;
    std::string name;
    std::string message;
  } cases[] = {
      {directory + "d", name, "Error: log directory too long(" + directory + "d)\n"},
      {directory, name + "n", "Error: error log name too long(" + name + "n)\n"},
      // Both at their limits pass, and the run goes on to the event's files.
      {directory, name, "Error: cannot open file(" + directory + "/" + name + "/INFO.txt)\n"},
  };
  for (const Case& c : cases) {
    MessageList messages;
    const EventRecording run = record(c.logDirectory, c.name, messages);
    ASSERT_TRUE(run.status.failed()) << c.message;
    EXPECT_EQ(run.status.message().text, c.message);
    EXPECT_FALSE(run.eccLogFolder.valid());
    // The text that ends a run travels in its status; messages takes only the notes gathered on
    // the way.
    EXPECT_TRUE(messages.empty());
  }
}

TEST(RecordEvent, TellsAMissingInfoFileFromOneThatIsNoFile) {
  TempFolder log;
  log.put(kEvent, TempFolder::Kind::folder);
  MessageList messages;
  const EventRecording missing = record(log.path(), kEvent, messages);
  ASSERT_TRUE(missing.status.failed());
  EXPECT_EQ(missing.status.message().text, "Error: cannot open file(" + log.pathOf(kEvent) + "/INFO.txt)\n");
  EXPECT_TRUE(missing.eventFileMissing);

  // Now the entry exists but cannot be read as a file, so waiting for the event to be unpacked
  // would not help and the flag must stay false.
  log.put(std::string(kEvent) + "/INFO.txt", TempFolder::Kind::folder);
  const EventRecording notAFile = record(log.path(), kEvent, messages);
  ASSERT_TRUE(notAFile.status.failed());
  EXPECT_EQ(notAFile.status.message().text, "Error: cannot read file(" + log.pathOf(kEvent) + "/INFO.txt)\n");
  EXPECT_FALSE(notAFile.eventFileMissing);
  EXPECT_FALSE(notAFile.eccLogFolder.valid());
}

TEST(RecordEvent, LeavesTheEccLogClosedWhenItsGroupIsMissing) {
  withGroupFile(kWithoutEccGroup, [] {
    TempFolder log;
    log.put(kEvent, TempFolder::Kind::folder);
    log.write(std::string(kEvent) + "/INFO.txt", kInfo);
    MessageList messages;
    const EventRecording run = record(log.path(), kEvent, messages);
    ASSERT_TRUE(run.status.failed());
    EXPECT_EQ(run.status.message().channel, Channel::standardOutput);
    EXPECT_EQ(run.status.message().text, "Error: groupid: kradmin not found.\n");
    EXPECT_FALSE(run.eccLogFolder.valid());
    // The folders are made before the group is looked up, so ECCLOG exists on disk although the
    // run hands back no descriptor for it.
    struct stat info {};
    EXPECT_EQ(::stat(log.pathOf("ECCLOG").c_str(), &info), 0);
  });
}

TEST(RecordEvent, LeavesTheEccLogOpenWhenTheRowFails) {
  withGroupFile(kWithEccGroup, [] {
    TempFolder log;
    log.put(kEvent, TempFolder::Kind::folder);
    log.write(std::string(kEvent) + "/INFO.txt", kInfo);
    MessageList messages;
    // INFO.txt is there and the name is valid, so the run prepares ECCLOG and fails only at the
    // dump.
    const EventRecording noDump = record(log.path(), kEvent, messages);
    ASSERT_TRUE(noDump.status.failed());
    EXPECT_EQ(noDump.status.message().text, "Error: cannot open file(" + log.pathOf(kEvent) + "/MCU_AT1.tbl)\n");
    EXPECT_TRUE(noDump.eventFileMissing);
    EXPECT_TRUE(noDump.eccLogFolder.valid());

    const std::string fatal = "KR0_231224153000_00013_FATL_MCU_50";
    log.put(fatal, TempFolder::Kind::folder);
    log.write(fatal + "/INFO.txt", kInfo);
    const EventRecording notCorrectable = record(log.path(), fatal, messages);
    ASSERT_TRUE(notCorrectable.status.failed());
    EXPECT_EQ(notCorrectable.status.message().text, "Error: Invalid argument(not 1BIT err).\n");
    // This event has no dump either, but its kind, FATL, is refused before a dump is looked for,
    // so nothing counts as missing.
    EXPECT_FALSE(notCorrectable.eventFileMissing);
    EXPECT_TRUE(notCorrectable.eccLogFolder.valid());
  });
}

}  // namespace
}  // namespace krlog::ecc_record
