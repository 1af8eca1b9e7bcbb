#pragma once

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/testing/temp_folder.h"

extern char** environ;

namespace krlog::analysis {

// Runs a program found through the PATH and waits for it (test fixtures only).
inline void runProgram(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0) {
    waitpid(child, nullptr, 0);
  }
}

// A log directory with files and event archives packed by the system's tar.
struct ArchiveFixture {
  krlog::testing::TempFolder folder{"krlog_analysis."};

  std::string path(const std::string& name) const { return folder.path() + "/" + name; }

  void writeFile(const std::string& name, const std::string& content) const {
    std::string full = path(name);
    std::string parent = full.substr(0, full.rfind('/'));
    runProgram({"mkdir", "-p", parent});
    std::ofstream(full, std::ios::binary) << content;
  }

  std::string readFile(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Packs the files under "src/<stem>/" given as (member name, content) into
  // `archiveName` (bzip2, one folder named `stem`); extra `tar` options come
  // before the member list.
  void pack(const std::string& archiveName, const std::string& stem,
            const std::vector<std::pair<std::string, std::string>>& members,
            const std::vector<std::string>& options = {}) const {
    std::vector<std::string> command = {"tar", "cjf", path(archiveName), "-C", path("src")};
    command.insert(command.end(), options.begin(), options.end());
    for (const auto& [name, content] : members) {
      writeFile("src/" + stem + "/" + name, content);
      command.push_back(stem + "/" + name);
    }
    runProgram(command);
  }
};

}  // namespace krlog::analysis
