/*
 * Exercises the replacement on real files in a scratch directory: a normal overwrite, links placed
 * at temporary names and at the target, and failures at several stages. Injected name functions
 * make the temporary names predictable where a test must occupy them beforehand; elsewhere the
 * random default is used. Contents are compared through `readAll`, and `othersIn` shows whether a
 * stray entry remains.
 */
#include "ecc_summary/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ecc_summary/testing/scratch_directory.h"

namespace krlog::ecc_summary {
namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The folder's entries other than the given ones.
std::vector<std::string> othersIn(const std::string& folder, std::initializer_list<std::string> known) {
  std::vector<std::string> others;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
  }
  return others;
}

TEST(ReplaceFileAtomically, ReplacesTheFileWithMode0644WhateverTheUmask) {
  fixture::ScratchDirectory dir;
  // Longer than its replacement, so leftover bytes would show if the file were overwritten in
  // place without being truncated.
  const std::string target = dir.write("krlog_ecc.prom", "old content that is longer\n");
  ::chmod(target.c_str(), 0600);
  // Under mask 077 a file created with 0644 gets 0600, the same mode as the old target, so finding
  // 0644 at the end proves that the mode was set explicitly.
  const mode_t oldMask = ::umask(077);
  // The result is kept and asserted only once the mask is restored, since a failing ASSERT returns
  // at once and would leave the mask changed for later tests.
  const auto failure = replaceFileAtomically(target, "new\n");
  ::umask(oldMask);
  ASSERT_EQ(failure, std::nullopt);
  EXPECT_EQ(readAll(target), "new\n");
  struct stat info {};
  ASSERT_EQ(::lstat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  EXPECT_EQ(othersIn(dir.path(), {"krlog_ecc.prom"}), std::vector<std::string>{});

  // A file name without a folder is in the current folder.
  const fs::path before = fs::current_path();
  // The current folder belongs to the whole process; the check before it is restored is an EXPECT,
  // which does not return on failure.
  fs::current_path(dir.path());
  EXPECT_EQ(replaceFileAtomically("here.prom", "x\n"), std::nullopt);
  fs::current_path(before);
  EXPECT_EQ(readAll(dir.path() + "/here.prom"), "x\n");
}

// Whatever stands at a temporary name (here a link to a file the write must
// not touch) is neither followed nor replaced: the next name is taken.
TEST(ReplaceFileAtomically, NothingAtATemporaryNameIsFollowed) {
  fixture::ScratchDirectory dir;
  const std::string victim = dir.write("victim", "keep\n");
  // One link leads to an existing file, the other to nothing. With neither O_EXCL nor O_NOFOLLOW,
  // the open would write into `victim` through the first or create `absent` through the second.
  fs::create_symlink(victim, dir.path() + "/.m.prom.0.tmp");
  fs::create_symlink(dir.path() + "/absent", dir.path() + "/.m.prom.1.tmp");
  const auto names = [](std::string_view target, int attempt) {
    return "." + std::string(target) + "." + std::to_string(attempt) + ".tmp";
  };
  ASSERT_EQ(replaceFileAtomically(dir.path() + "/m.prom", "metrics\n", names), std::nullopt);
  EXPECT_EQ(readAll(dir.path() + "/m.prom"), "metrics\n");
  EXPECT_EQ(readAll(victim), "keep\n");
  EXPECT_TRUE(fs::is_symlink(dir.path() + "/.m.prom.0.tmp"));
  EXPECT_FALSE(fs::exists(dir.path() + "/absent"));
  // Attempt 2 found the free name, and the rename took it away. symlink_status looks at the entry
  // itself, so even a dangling link would be noticed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() + "/.m.prom.2.tmp")));

  // A link at the target itself is replaced, not written through.
  fs::create_symlink(victim, dir.path() + "/linked.prom");
  ASSERT_EQ(replaceFileAtomically(dir.path() + "/linked.prom", "new\n"), std::nullopt);
  EXPECT_FALSE(fs::is_symlink(dir.path() + "/linked.prom"));
  EXPECT_EQ(readAll(victim), "keep\n");
}

TEST(ReplaceFileAtomically, AFailureLeavesTheTargetAndNoTemporaryFile) {
  fixture::ScratchDirectory dir;
  const std::string target = dir.write("m.prom", "old\n");
  // Every temporary name taken.
  dir.write(".taken", "");
  // The same name comes back for each attempt, so the loop uses up its tries and reports the name
  // as taken.
  const auto taken = [](std::string_view, int) { return std::string(".taken"); };
  const auto failure = replaceFileAtomically(target, "new\n", taken);
  ASSERT_TRUE(failure.has_value());
  EXPECT_TRUE(failure->starts_with("Error: cannot write file(" + target + "): create temporary file: ")) << *failure;
  EXPECT_EQ(readAll(target), "old\n");

  // The target is a folder: the rename fails and the written file goes.
  fs::create_directory(dir.path() + "/folder.prom");
  fs::create_directory(dir.path() + "/folder.prom/inside");
  const auto renameFailure = replaceFileAtomically(dir.path() + "/folder.prom", "new\n");
  ASSERT_TRUE(renameFailure.has_value());
  EXPECT_NE(renameFailure->find(": rename: "), std::string::npos) << *renameFailure;
  EXPECT_EQ(othersIn(dir.path(), {"m.prom", ".taken", "folder.prom"}), std::vector<std::string>{});

  // In turn: a folder that cannot be opened, then two paths with an empty last part, refused
  // before a folder is opened.
  for (const std::string& bad : {dir.path() + "/absent/m.prom", dir.path() + "/", std::string("")}) {
    EXPECT_TRUE(replaceFileAtomically(bad, "x").has_value()) << bad;
  }
}

}  // namespace
}  // namespace krlog::ecc_summary
