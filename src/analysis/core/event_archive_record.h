#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace krlog::analysis {

class ArchiveMembers;

// The register dumps an event archive may hold, in this fixed order. Each is a
// pair of members, the name followed by ".tbl" and by ".dat".
inline constexpr std::array<std::string_view, 9> kDumpKinds = {
    "EIF", "DGU_T1", "CMNDP_AT1", "COREDP_AT1", "LLC_AT1", "MCU_AT1", "VR_AT1", "LTC_AT1", "VCC_AT1"};

inline constexpr std::string_view kInfoMemberName = "INFO.txt";
inline constexpr std::size_t kMemberFlagCount = 1 + 2 * kDumpKinds.size();
// Index in the member flags: INFO.txt, then each kind's ".tbl", then each
// kind's ".dat".
inline constexpr std::size_t kInfoFlag = 0;
constexpr std::size_t tableFlag(std::size_t kind) { return 1 + kind; }
constexpr std::size_t dataFlag(std::size_t kind) { return 1 + kDumpKinds.size() + kind; }

// The event's archive as the acquisition found it: where it is, what its name
// says and which of its members the later stages read.
struct EventArchive {
  std::string pattern;  // the name pattern it was looked up by
  std::string path;
  std::string stem;     // its name less ".tbz2"
  std::string eventStamp;
  std::string category;
  std::string errorCode;
  std::array<bool, kMemberFlagCount> memberFlags{};
  std::vector<std::string> dumpNames;
  std::string infoMemberPath;
  // Reads the archive's members (from memory where one pass kept them).
  std::shared_ptr<ArchiveMembers> members;
};

}  // namespace krlog::analysis
