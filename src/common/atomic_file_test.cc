#include "common/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/testing/temp_folder.h"

namespace krlog {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempFolder;

// The folder's entries other than the given ones.
std::vector<std::string> othersIn(const std::string& folder, std::initializer_list<std::string> known) {
  std::vector<std::string> others;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
  }
  return others;
}

mode_t modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

// The mode comes through the descriptor, so neither a tight umask nor an
// open one decides it, nor the mode of the file replaced.
TEST(ReplaceFile, GivesTheModeAskedForWhateverTheUmask) {
  TempFolder folder;
  const std::string target = folder.write("krlog_ecc.prom", "old content that is longer\n");
  ::chmod(target.c_str(), 0600);
  for (const auto& [umask, mode] : {std::pair<mode_t, mode_t>{077, 0644}, {0, 0640}, {022, 0664}, {0, 0600}}) {
    const mode_t oldMask = ::umask(umask);
    const Status replaced = replaceFile(target, "new\n", {.mode = mode});
    ::umask(oldMask);
    ASSERT_TRUE(replaced.ok()) << replaced.failure().text();
    EXPECT_EQ(readFile(target), "new\n");
    EXPECT_EQ(modeOf(target), mode) << "umask " << umask;
  }
  EXPECT_EQ(othersIn(folder.path(), {"krlog_ecc.prom"}), std::vector<std::string>{});

  // A file name without a folder is in the current folder.
  const fs::path before = fs::current_path();
  fs::current_path(folder.path());
  EXPECT_TRUE(replaceFile("here.prom", "x\n").ok());
  fs::current_path(before);
  EXPECT_EQ(readFile(folder.pathOf("here.prom")), "x\n");
}

// Whatever stands at a temporary name (here a link to a file the write must
// not touch) is neither followed nor replaced: the next name is taken.
TEST(ReplaceFile, NothingAtATemporaryNameIsFollowed) {
  TempFolder folder;
  const std::string victim = folder.write("victim", "keep\n");
  fs::create_symlink(victim, folder.pathOf(".m.prom.0.tmp"));
  fs::create_symlink(folder.pathOf("absent"), folder.pathOf(".m.prom.1.tmp"));
  const auto names = [](std::string_view target, int attempt) {
    return "." + std::string(target) + "." + std::to_string(attempt) + ".tmp";
  };
  ASSERT_TRUE(replaceFileAt(folder.fd(), "m.prom", "metrics\n", {.temporaryName = names}).ok());
  EXPECT_EQ(readFile(folder.pathOf("m.prom")), "metrics\n");
  EXPECT_EQ(readFile(victim), "keep\n");
  EXPECT_TRUE(fs::is_symlink(folder.pathOf(".m.prom.0.tmp")));
  EXPECT_FALSE(fs::exists(folder.pathOf("absent")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder.pathOf(".m.prom.2.tmp"))));

  // A link at the target itself is replaced, not written through.
  fs::create_symlink(victim, folder.pathOf("linked.prom"));
  ASSERT_TRUE(replaceFileAt(folder.fd(), "linked.prom", "new\n").ok());
  EXPECT_FALSE(fs::is_symlink(folder.pathOf("linked.prom")));
  EXPECT_EQ(readFile(victim), "keep\n");
}

TEST(ReplaceFile, AFailureNamesItsStepAndLeavesTheTargetAndNoTemporaryFile) {
  TempFolder folder;
  const std::string target = folder.write("m.prom", "old\n");
  // Every temporary name taken.
  folder.write(".taken", "");
  const auto taken = [](std::string_view, int) { return std::string(".taken"); };
  const Status noName = replaceFile(target, "new\n", {.temporaryName = taken});
  ASSERT_FALSE(noName.ok());
  EXPECT_EQ(noName.failure().context, "create temporary file");
  EXPECT_EQ(noName.failure().sysError, EEXIST);
  EXPECT_EQ(readFile(target), "old\n");

  // The target is a folder: the rename fails and the written file goes.
  fs::create_directory(folder.pathOf("folder.prom"));
  fs::create_directory(folder.pathOf("folder.prom/inside"));
  const Status renameFailure = replaceFile(folder.pathOf("folder.prom"), "new\n");
  ASSERT_FALSE(renameFailure.ok());
  EXPECT_EQ(renameFailure.failure().context, "rename");
  EXPECT_EQ(othersIn(folder.path(), {"m.prom", ".taken", "folder.prom"}), std::vector<std::string>{});

  const std::pair<std::string, const char*> bad[] = {
      {folder.pathOf("absent/m.prom"), "open folder"}, {folder.path() + "/", "not a file name"},
      {"", "not a file name"}, {folder.pathOf(".."), "not a file name"}};
  for (const auto& [path, step] : bad) {
    const Status refused = replaceFile(path, "x");
    ASSERT_FALSE(refused.ok()) << path;
    EXPECT_EQ(refused.failure().context, step) << path;
  }
}

// With ExistingFile::keep a taken name is never replaced, and the file comes
// whole or not at all.
TEST(ReplaceFile, KeepsAnExistingFileWhenAskedTo) {
  TempFolder folder;
  const Replacement keep{.mode = 0600, .existing = ExistingFile::keep};
  ASSERT_TRUE(replaceFileAt(folder.fd(), "secret", "first\n", keep).ok());
  EXPECT_EQ(readFile(folder.pathOf("secret")), "first\n");
  EXPECT_EQ(modeOf(folder.pathOf("secret")), 0600u);

  const Status again = replaceFileAt(folder.fd(), "secret", "second\n", keep);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.failure().context, "link");
  EXPECT_EQ(again.failure().sysError, EEXIST);
  EXPECT_EQ(readFile(folder.pathOf("secret")), "first\n");
  // A dangling link at the name is taken too, and not written through.
  fs::create_symlink(folder.pathOf("elsewhere"), folder.pathOf("dangling"));
  EXPECT_FALSE(replaceFileAt(folder.fd(), "dangling", "x", keep).ok());
  EXPECT_FALSE(fs::exists(folder.pathOf("elsewhere")));
  EXPECT_EQ(othersIn(folder.path(), {"secret", "dangling"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace krlog
