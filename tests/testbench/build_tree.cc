/*
 * Ties each installed path of the staged root to the file this build produced for it, and provides
 * small host-side file helpers. The locations arrive as macros; one that is not passed falls back
 * to an empty string, so the code still compiles and callers can test for an empty path. The
 * helpers report failure by throwing std::runtime_error with the path in its text.
 */
#include "tests/testbench/build_tree.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/testbench/testbench.h"

// The build system passes each file's location in the build tree.
#ifndef KRLOG_BUILT_ANALYSIS
#define KRLOG_BUILT_ANALYSIS ""
#endif
#ifndef KRLOG_BUILT_READER
#define KRLOG_BUILT_READER ""
#endif
#ifndef KRLOG_BUILT_RECORDER
#define KRLOG_BUILT_RECORDER ""
#endif
#ifndef KRLOG_BUILT_VIEWER
#define KRLOG_BUILT_VIEWER ""
#endif
#ifndef KRLOG_BUILT_SEAL_TOOL
#define KRLOG_BUILT_SEAL_TOOL ""
#endif
#ifndef KRLOG_BUILT_SEAL_LIBRARY
#define KRLOG_BUILT_SEAL_LIBRARY ""
#endif

namespace krlog::testbench::detail {
namespace {

constexpr BuiltFile kBuiltFiles[] = {
    {kAnalysisPath, KRLOG_BUILT_ANALYSIS, true},
    {kReaderPath, KRLOG_BUILT_READER, true},
    {kRecorderPath, KRLOG_BUILT_RECORDER, true},
    {kViewerPath, KRLOG_BUILT_VIEWER, true},
    {kSealToolPath, KRLOG_BUILT_SEAL_TOOL, true},
    {kSealLibraryPath, KRLOG_BUILT_SEAL_LIBRARY, false},
};

}  // namespace

std::span<const BuiltFile> builtFiles() { return kBuiltFiles; }

std::string builtSealTool() { return KRLOG_BUILT_SEAL_TOOL; }

std::filesystem::path makeTempDirectory(std::string_view prefix) {
  // mkdtemp replaces the six X characters in place, so the string must be writable and holds the
  // real folder name afterwards. The caller has to remove the folder.
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
  }
  return pattern;
}

void writeHostFile(const std::filesystem::path& path, std::string_view content) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Closing first flushes the buffer, so a full disk shows up in the check below; a failed open
  // ends there too.
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::string readHostFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened throws, while an empty one gives an empty string.
  if (!file) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace krlog::testbench::detail
