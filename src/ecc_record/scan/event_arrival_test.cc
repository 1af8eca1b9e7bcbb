#include "ecc_record/scan/event_arrival.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "common/testing/temp_folder.h"
#include "common/unique_fd.h"

namespace krlog::ecc_record {
namespace {

using namespace std::chrono_literals;

WallTime changeTimeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::seconds(info.st_ctim.tv_sec) +
                                                                 std::chrono::nanoseconds(info.st_ctim.tv_nsec)));
}

// An event folder whose INFO.txt was written into after the folder last
// changed, and one whose only entry is a link to a file that changed after
// the link was made.
class EventArrival : public ::testing::Test {
 protected:
  void SetUp() override {
    event_.write("INFO.txt", "KR Board Name: A\n");
    folderChanged_ = changeTimeOf(event_.path());
    std::this_thread::sleep_for(50ms);
    event_.write("INFO.txt", "KR Board Name: B\n");
    fileChanged_ = changeTimeOf(event_.pathOf("INFO.txt"));
    ASSERT_GT(fileChanged_, folderChanged_ + 20ms);

    outside_.write("target", "x");
    ASSERT_EQ(::symlink(outside_.pathOf("target").c_str(), linked_.pathOf("INFO.txt").c_str()), 0);
    linkChanged_ = changeTimeOf(linked_.path());
    std::this_thread::sleep_for(50ms);
    outside_.write("target", "y");
    ASSERT_GT(changeTimeOf(outside_.pathOf("target")), linkChanged_ + 20ms);
  }

  testing::TempFolder event_;
  testing::TempFolder linked_;
  testing::TempFolder outside_;
  WallTime folderChanged_;
  WallTime fileChanged_;
  WallTime linkChanged_;
};

// Arriving while the newest change among the folder and its entries (never
// through a link) is less than a second old, or lies ahead of the clock.
TEST_F(EventArrival, ArrivesUntilItsNewestChangeIsASecondOld) {
  const struct {
    const char* name;
    const testing::TempFolder* folder;
    WallTime now;
    bool arriving;
    WallTime settlesAt;
  } cases[] = {
      {"just written", &event_, fileChanged_, true, fileChanged_ + kArrivalSettleTime},
      {"the folder settled, its file not yet", &event_, folderChanged_ + kArrivalSettleTime + 10ms, true,
       fileChanged_ + kArrivalSettleTime},
      {"the file settled too", &event_, fileChanged_ + kArrivalSettleTime, false, fileChanged_ + kArrivalSettleTime},
      {"the clock behind its changes", &event_, folderChanged_ - 1h, true, fileChanged_ + kArrivalSettleTime},
      {"a link's target changed later", &linked_, linkChanged_ + kArrivalSettleTime + 10ms, false,
       linkChanged_ + kArrivalSettleTime},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Arrival arrival = eventArrival(c.folder->fd(), c.now);
    EXPECT_EQ(arrival.arriving, c.arriving);
    EXPECT_EQ(arrival.settlesAt, c.settlesAt);
  }
}

}  // namespace
}  // namespace krlog::ecc_record
