#include "ecc_record/platform/folder_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "common/testing/temp_folder.h"
#include "common/unique_fd.h"

namespace krlog::ecc_record {
namespace {

using namespace std::chrono_literals;
using Clock = FolderWatch::Clock;

UniqueFd openFolder(const std::string& path) {
  return UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Writes bytes into an existing file, leaving it open: a write the unpacker
// has not finished.
UniqueFd writeWithoutClosing(const std::string& path) {
  UniqueFd file(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
  EXPECT_TRUE(file.valid());
  EXPECT_EQ(::write(file.get(), "x", 1), 1);
  return file;
}

// What each kind of watch reports, for what an unpacker does and for what
// the scan itself does (reading). A change is reported once: the next look
// finds nothing. An action may hand back a file it keeps open until the
// looks are done.
TEST(FolderWatch, ReportsTheChangesOfItsKind) {
  enum class Watched { logFolder, eventFolder };
  using Folder = testing::TempFolder;
  const auto nothingOpen = [](std::function<void(const Folder&)> act) {
    return [act](const Folder& f) {
      act(f);
      return UniqueFd();
    };
  };
  const struct {
    const char* name;
    Watched watched;
    std::function<UniqueFd(const Folder&)> act;
    FolderChange expected;
  } cases[] = {
      {"file created", Watched::logFolder, nothingOpen([](auto& f) { f.write("new", "x"); }), FolderChange::seen},
      {"folder created", Watched::logFolder, nothingOpen([](auto& f) { ::mkdir(f.pathOf("new").c_str(), 0755); }),
       FolderChange::seen},
      {"moved in", Watched::logFolder, nothingOpen([](auto& f) {
         const Folder elsewhere;
         elsewhere.write("event", "x");
         std::filesystem::rename(elsewhere.pathOf("event"), f.pathOf("moved"));
       }),
       FolderChange::seen},
      {"mode changed", Watched::logFolder, nothingOpen([](auto& f) { ::chmod(f.pathOf("old").c_str(), 0600); }),
       FolderChange::seen},
      {"written, still open", Watched::logFolder, [](auto& f) { return writeWithoutClosing(f.pathOf("old")); },
       FolderChange::none},
      {"written and closed", Watched::logFolder, nothingOpen([](auto& f) { writeWithoutClosing(f.pathOf("old")); }),
       FolderChange::seen},
      {"written, still open", Watched::eventFolder, [](auto& f) { return writeWithoutClosing(f.pathOf("old")); },
       FolderChange::seen},
      {"read", Watched::logFolder, nothingOpen([](auto& f) { std::ifstream(f.pathOf("old")).get(); }),
       FolderChange::none},
      {"read", Watched::eventFolder, nothingOpen([](auto& f) { std::ifstream(f.pathOf("old")).get(); }),
       FolderChange::none},
      {"file created in a subfolder", Watched::eventFolder, nothingOpen([](auto& f) { f.write("sub/new", "x"); }),
       FolderChange::none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.watched == Watched::logFolder ? " (log folder)" : " (event folder)"));
    const Folder folder;
    folder.write("old", "x");
    ASSERT_EQ(::mkdir(folder.pathOf("sub").c_str(), 0755), 0);
    FolderWatch watch;
    if (c.watched == Watched::logFolder) {
      watch.watchLogFolder(folder.fd());
    } else {
      watch.watchEventFolder(folder.fd());
    }
    ASSERT_TRUE(watch.working());
    EXPECT_EQ(watch.changed(), FolderChange::none);
    const UniqueFd keptOpen = c.act(folder);
    EXPECT_EQ(watch.changed(), c.expected);
    EXPECT_EQ(watch.changed(), FolderChange::none);
    EXPECT_TRUE(watch.working());
  }
}

// The watch holds the folder that was opened: once it has been renamed and
// another made in its place, the new one's changes are not reported, the
// opened one's are.
TEST(FolderWatch, WatchesTheOpenedFolderNotItsPath) {
  testing::TempFolder parent;
  ASSERT_EQ(::mkdir(parent.pathOf("event").c_str(), 0755), 0);
  const UniqueFd opened = openFolder(parent.pathOf("event"));
  ASSERT_TRUE(opened.valid());
  std::filesystem::rename(parent.pathOf("event"), parent.pathOf("moved"));
  ASSERT_EQ(::mkdir(parent.pathOf("event").c_str(), 0755), 0);

  FolderWatch watch;
  watch.watchEventFolder(opened.get());
  ASSERT_TRUE(watch.working());
  parent.write("event/INFO.txt", "x");
  EXPECT_EQ(watch.changed(), FolderChange::none);
  parent.write("moved/INFO.txt", "x");
  EXPECT_EQ(watch.changed(), FolderChange::seen);
}

// A wait ends at the first change, or at its deadline when none comes, and
// not before.
TEST(FolderWatch, WaitEndsAtAChangeOrAtTheDeadline) {
  testing::TempFolder folder;
  FolderWatch watch;
  watch.watchEventFolder(folder.fd());

  Clock::time_point start = Clock::now();
  EXPECT_EQ(watch.waitForChange(start + 200ms), FolderChange::none);
  EXPECT_GE(Clock::now() - start, 200ms);
  EXPECT_LT(Clock::now() - start, 2s);

  start = Clock::now();
  std::thread unpacker([&folder] {
    std::this_thread::sleep_for(100ms);
    folder.write("INFO.txt", "x");
  });
  const FolderChange change = watch.waitForChange(start + 20s);
  const Clock::duration waited = Clock::now() - start;
  unpacker.join();
  EXPECT_EQ(change, FolderChange::seen);
  EXPECT_GE(waited, 100ms);
  EXPECT_LT(waited, 10s);

  // A change made before the wait ends it at once.
  folder.write("MCU_AT1.tbl", "x");
  start = Clock::now();
  EXPECT_EQ(watch.waitForChange(start + 20s), FolderChange::seen);
  EXPECT_LT(Clock::now() - start, 1s);
}

// Holds the process's descriptor limit at the descriptors already open, so
// that nothing new can be opened, until it goes.
class NoMoreDescriptors {
 public:
  NoMoreDescriptors() {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    const int next = ::dup(0);
    ::close(next);
    rlimit held = saved_;
    held.rlim_cur = static_cast<rlim_t>(next);
    ::setrlimit(RLIMIT_NOFILE, &held);
  }
  ~NoMoreDescriptors() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

 private:
  rlimit saved_{};
};

// Without inotify, or with a folder it cannot watch, the watch never fails:
// it assumes a change each second, and a wait ends at that second or at an
// earlier deadline.
TEST(FolderWatch, WithoutAWatchAssumesAChangeEachSecond) {
  testing::TempFolder folder;
  folder.write("file", "x");
  const UniqueFd file(::open(folder.pathOf("file").c_str(), O_RDONLY | O_CLOEXEC));
  const struct {
    const char* name;
    std::function<void(FolderWatch&)> watch;
    bool startsWithout;  // no inotify instance at all
  } cases[] = {
      {"no inotify instance", [&](FolderWatch& w) { w.watchLogFolder(folder.fd()); }, true},
      {"not a folder", [&](FolderWatch& w) { w.watchEventFolder(file.get()); }, false},
      {"no descriptor", [](FolderWatch& w) { w.watchEventFolder(-1); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<FolderWatch> watch;
    if (c.startsWithout) {
      const NoMoreDescriptors limit;
      watch.emplace();
    } else {
      watch.emplace();
    }
    const Clock::time_point made = Clock::now();
    EXPECT_EQ(watch->working(), !c.startsWithout);
    c.watch(*watch);
    ASSERT_FALSE(watch->working());

    EXPECT_EQ(watch->changed(), FolderChange::none);
    EXPECT_EQ(watch->waitForChange(Clock::now() + 100ms), FolderChange::none);
    EXPECT_EQ(watch->waitForChange(Clock::now() + 20s), FolderChange::assumed);
    EXPECT_GE(Clock::now() - made, kRelookWithoutWatch);
    EXPECT_LT(Clock::now() - made, kRelookWithoutWatch + 1s);
    // A real change is not seen either, before the next second.
    folder.write("new", "x");
    EXPECT_EQ(watch->changed(), FolderChange::none);
  }
}

}  // namespace
}  // namespace krlog::ecc_record
