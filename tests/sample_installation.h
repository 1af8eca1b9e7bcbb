#pragma once

// The bundled sample installation, staged once per test process: its tables
// sealed with the test key and its log directory built by
// samples/make_sample_logs.sh. Needs KRLOG_SOURCE_DIR (the source tree).

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "tests/testbench/process.h"
#include "tests/testbench/testbench.h"

namespace krlog::testbench {

inline const std::filesystem::path kSourceDir = KRLOG_SOURCE_DIR;

inline std::string readText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// One staged sample installation shared by the tests of a test program.
inline const Stage& sampleStage() {
  static const std::unique_ptr<Stage> stage = [] {
    auto staged = std::make_unique<Stage>();
    for (const char* table : {kDefinitionTablePath, kFruTablePath}) {
      const std::string name = std::filesystem::path(table).filename();
      staged->writeSealedTable(table, readText(kSourceDir / "samples" / "tables" / name));
    }
    staged->makeDirectory(kLogDirectory);
    detail::runOnHost({"/bin/bash", (kSourceDir / "samples" / "make_sample_logs.sh").string(),
                       staged->hostPath(kLogDirectory).string()});
    return staged;
  }();
  return *stage;
}

}  // namespace krlog::testbench
