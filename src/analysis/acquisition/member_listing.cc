/*
 * Turns the lines of a member listing into one flag per known member and the names of the dumps to
 * read. Lines go through addListingLine one at a time; finishListing must run after the last of
 * them, since only then is a missing half of a pair different from one not yet listed.
 */
#include "analysis/acquisition/member_listing.h"

#include <algorithm>

#include "analysis/core/text_fields.h"

namespace krlog::analysis {

std::string memberNameOfFlag(std::size_t index) {
  if (index == kInfoFlag) return std::string(kInfoMemberName);
  // With nine kinds, tables have flags 1 to 9 and data 10 to 18: index 10 gives (10 - 1) % 9 = 0,
  // the first kind again, now with ".dat".
  std::size_t kind = (index - 1) % kDumpKinds.size();
  bool table = index < dataFlag(0);
  return std::string(kDumpKinds[kind]) + (table ? ".tbl" : ".dat");
}

std::optional<std::size_t> dumpKindIndex(std::string_view name) {
  for (std::size_t kind = 0; kind < kDumpKinds.size(); ++kind) {
    if (kDumpKinds[kind] == name) return kind;
  }
  return std::nullopt;
}

void addListingLine(std::string_view piece, MemberListing& listing) {
  std::vector<std::string_view> parts = splitFields(cutAtNewline(piece), '/');
  std::optional<std::string_view> member = fieldAt(parts, 1);
  if (!member) return;
  if (*member == kInfoMemberName) listing.memberFlags[kInfoFlag] = true;
  // A name under four characters gets an empty stem, as size() - 4 would wrap around; its suffix
  // then matches neither ending.
  std::string_view stem = member->substr(0, member->size() < 4 ? 0 : member->size() - 4);
  std::string_view suffix = member->substr(stem.size());
  if (suffix != ".tbl" && suffix != ".dat") return;
  std::optional<std::size_t> kind = dumpKindIndex(stem);
  if (!kind) return;
  if (suffix == ".tbl") {
    listing.memberFlags[tableFlag(*kind)] = true;
    // A kind read again adds nothing, so a listing that repeats kinds without
    // end is kept to the design's 50 names; a kind not yet named is always kept.
    const bool named = std::find(listing.dumpNames.begin(), listing.dumpNames.end(), kDumpKinds[*kind]) !=
                       listing.dumpNames.end();
    if (!named || listing.dumpNames.size() < kDumpNameCapacity) listing.dumpNames.emplace_back(kDumpKinds[*kind]);
  } else {
    listing.memberFlags[dataFlag(*kind)] = true;
  }
}

void finishListing(MemberListing& listing) {
  for (std::size_t kind = 0; kind < kDumpKinds.size(); ++kind) {
    if (listing.memberFlags[tableFlag(kind)] != listing.memberFlags[dataFlag(kind)]) {
      // The flags stay as listed; only the names are dropped.
      listing.dumpNames.clear();
      return;
    }
  }
}

}  // namespace krlog::analysis
