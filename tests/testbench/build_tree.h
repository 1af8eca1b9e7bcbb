#pragma once

// Where this build left the programs and the signature library, and small
// host-side file helpers shared by the bench's sources.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace krlog::testbench::detail {

struct BuiltFile {
  const char* installedPath;  // fixed path inside the staged root
  const char* builtPath;      // file in the build tree; empty when not built
  bool executable;
};

// The programs and the signature library, in install order.
std::span<const BuiltFile> builtFiles();

// The build tree's krlog_seal; empty when it is not built.
std::string builtSealTool();

// A fresh folder below the system's temporary folder (mode 0700).
std::filesystem::path makeTempDirectory(std::string_view prefix);

void writeHostFile(const std::filesystem::path& path, std::string_view content);
std::string readHostFile(const std::filesystem::path& path);

}  // namespace krlog::testbench::detail
