#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/event_archive_record.h"

namespace krlog::analysis {

// Entries of dumpNames beyond which a kind already named is not named again.
inline constexpr std::size_t kDumpNameCapacity = 50;
// Line buffer of the member listing: longer lines arrive in pieces.
inline constexpr std::size_t kListingLineBuffer = 512;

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
