#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krlog::analysis {

// The register dumps an event archive may hold, in this fixed order. Each is a
// pair of members, the name followed by ".tbl" and by ".dat".
inline constexpr std::array<std::string_view, 9> kDumpKinds = {
    "EIF", "DGU_T1", "CMNDP_AT1", "COREDP_AT1", "LLC_AT1", "MCU_AT1", "VR_AT1", "LTC_AT1", "VCC_AT1"};

inline constexpr std::string_view kInfoMemberName = "INFO.txt";
inline constexpr std::size_t kMemberFlagCount = 1 + 2 * kDumpKinds.size();
// Entries of dumpNames beyond which a kind already named is not named again.
inline constexpr std::size_t kDumpNameCapacity = 50;
// Line buffer of the member listing: longer lines arrive in pieces.
inline constexpr std::size_t kListingLineBuffer = 512;

// Index in the member flags: INFO.txt, then each kind's ".tbl", then each
// kind's ".dat".
inline constexpr std::size_t kInfoFlag = 0;
constexpr std::size_t tableFlag(std::size_t kind) { return 1 + kind; }
constexpr std::size_t dataFlag(std::size_t kind) { return 1 + kDumpKinds.size() + kind; }

// The member name of flag `index` ("INFO.txt", "EIF.tbl" ... "VCC_AT1.dat").
std::string memberNameOfFlag(std::size_t index);

// The dump kind index of `name`, or nothing.
std::optional<std::size_t> dumpKindIndex(std::string_view name);

// What the member listing tells about an archive.
struct MemberListing {
  std::array<bool, kMemberFlagCount> memberFlags{};
  // Kinds whose ".tbl" is listed, in listing order (repeats up to
  // kDumpNameCapacity entries).
  std::vector<std::string> dumpNames;
};

// Takes one piece of the listing: its second "/"-separated part is the member
// name (the first is the archive's folder); a piece without one is skipped.
void addListingLine(std::string_view piece, MemberListing& listing);

// When one member of a dump pair is listed without the other, no dump of the
// event is read: the dump names are emptied.
void finishListing(MemberListing& listing);

}  // namespace krlog::analysis
