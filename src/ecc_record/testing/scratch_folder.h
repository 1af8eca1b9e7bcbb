/*
 * Creates a uniquely named directory under the system's temporary path, holds a descriptor on it
 * for code that opens files relative to a folder, and deletes the whole tree on destruction. Tests
 * fill it by name through plain paths and hand the descriptor to the code they exercise.
 */
#pragma once

// A temporary folder for the recorder's file tests, removed with what it
// holds; entries of every kind that can stand where a file is expected.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "common/unique_fd.h"

namespace krlog::ecc_record::fixture {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ecc_record_XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real path afterwards. ADD_FAILURE
    // is used because the ASSERT macros return, which a constructor does not allow.
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
    folder_ = UniqueFd(::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  ~ScratchFolder() {
    // With an error code passed, a failed removal is reported there instead of being thrown out of
    // a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  int fd() const { return folder_.get(); }
  std::string pathOf(const std::string& name) const { return path_ + "/" + name; }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(pathOf(name), std::ios::binary) << bytes;
  }

  // What can stand in a file's place.
  enum class Kind { folder, fifo, linkToAFile };

  void put(const std::string& name, Kind kind) const {
    const std::string path = pathOf(name);
    switch (kind) {
      case Kind::folder:
        ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
        break;
      case Kind::fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        break;
      case Kind::linkToAFile:
        write(name + ".target", "KR Board Name: LINKED\n");
        ASSERT_EQ(::symlink((path + ".target").c_str(), path.c_str()), 0);
        break;
    }
  }

 private:
  std::string path_;
  UniqueFd folder_;
};

}  // namespace krlog::ecc_record::fixture
