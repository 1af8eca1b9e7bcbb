/*
 * Builds small ustar archives in memory, runs them through TarMemberCapture and compares what it
 * keeps for the names in kWanted. entry() writes one member, archive() joins members and adds the
 * end blocks, capture() feeds the bytes in pieces and calls finish(), and kept() turns the answers
 * into text. The doubtful cases add one entry to kPlain, and the damaged ones cut the stream or
 * spoil a checksum.
 */
#include "analysis/platform/tar_member_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace krlog::analysis {
namespace {

// Expected results throughout list their texts in this order.
const std::vector<std::string> kWanted = {"S/EIF.tbl", "S/EIF.dat", "S/INFO.txt"};

struct Entry {
  Entry(std::string entryName, std::string entryContent, char entryType = '0', std::string namePrefix = "")
      : name(std::move(entryName)), content(std::move(entryContent)), type(entryType), prefix(std::move(namePrefix)) {}
  std::string name;
  std::string content;
  char type;
  std::string prefix;  // POSIX ustar prefix field
};

// One ustar header and its data, padded to whole blocks.
std::string entry(const Entry& e, bool goodChecksum = true) {
  char header[512] = {};
  std::memcpy(header, e.name.data(), std::min<std::size_t>(e.name.size(), 100));
  std::snprintf(header + 100, 8, "%07o", 0644);
  std::snprintf(header + 124, 12, "%011o", static_cast<unsigned>(e.content.size()));
  header[156] = e.type;
  // The literal is split because "\000" would be read as one octal escape, a single NUL, and not
  // as a NUL followed by two zero digits.
  std::memcpy(header + 257, "ustar\0" "00", 8);
  std::memcpy(header + 345, e.prefix.data(), std::min<std::size_t>(e.prefix.size(), 155));
  // The field has to be blank before the sum is taken, since the checksum counts its own bytes as
  // blanks.
  std::memset(header + 148, ' ', 8);
  unsigned sum = 0;
  for (unsigned char c : header) sum += c;
  // Six digits and a NUL fill seven bytes and the eighth stays blank. A bad checksum is just one
  // too high, so the field still parses and only the comparison fails.
  std::snprintf(header + 148, 8, "%06o", goodChecksum ? sum : sum + 1);
  std::string block(header, sizeof header);
  block += e.content;
  // The outer remainder keeps a full or empty last block from gaining 512 extra bytes: 700 gives
  // 324 bytes of padding, and 0 gives none.
  block.append((512 - e.content.size() % 512) % 512, '\0');
  return block;
}

std::string archive(const std::vector<Entry>& entries) {
  std::string bytes;
  for (const Entry& e : entries) bytes += entry(e);
  // Two zero blocks end an archive.
  return bytes + std::string(1024, '\0');
}

// A `piece` of 0 feeds everything at once. With an empty stream it stays 0, but then the loop does
// not run.
TarMemberCapture capture(const std::string& bytes, std::size_t piece = 0, std::size_t limit = 4096) {
  TarMemberCapture result(kWanted, limit);
  if (piece == 0) piece = bytes.size();
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    result.feed(bytes.data() + at, std::min(piece, bytes.size() - at));
  }
  result.finish();
  return result;
}

// What content() gives for each wanted name: the text, or "<none>".
std::vector<std::string> kept(const TarMemberCapture& captured) {
  std::vector<std::string> out;
  for (const std::string& name : kWanted) {
    const std::string* content = captured.content(name);
    out.push_back(content != nullptr ? *content : "<none>");
  }
  return out;
}

const std::vector<Entry> kPlain = {{"S/", "", '5'},
                                   {"S/EIF.tbl", "table"},
                                   {"S/README", "not wanted"},
                                   {"S/EIF.dat", std::string(700, 'd')},
                                   {"S/INFO.txt", ""}};

TEST(TarMemberCaptureTest, KeepsTheWantedMembersWhateverThePieces) {
  const std::string bytes = archive(kPlain);
  const std::vector<std::string> expected = {"table", std::string(700, 'd'), ""};
  // Pieces of 1 and 7 split headers and data, 512 follows the block borders, and 1000 lets one
  // piece hold the end of one part and the start of the next.
  for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{512}, std::size_t{1000}}) {
    EXPECT_EQ(kept(capture(bytes, piece)), expected) << "pieces of " << piece;
  }
}

// The extra entry comes after the plain ones, so the member was captured already and has to be
// withdrawn.
TEST(TarMemberCaptureTest, AMemberInDoubtIsNotKept) {
  struct Case {
    const char* name;
    std::vector<Entry> extra;
    std::vector<std::string> expected;
  };
  const std::string data(700, 'd');
  // A clash over a name costs only that member, and the other two stay. An unsupported type or
  // data on a link costs all three.
  const Case cases[] = {
      {"stored twice", {{"S/EIF.dat", "again"}}, {"table", "<none>", ""}},
      {"another spelling", {{"./S/EIF.tbl", "other"}}, {"<none>", data, ""}},
      {"a leading slash", {{"/S/INFO.txt", "other"}}, {"table", data, "<none>"}},
      {"entries below it", {{"S/EIF.dat/x", "below"}}, {"table", "<none>", ""}},
      {"a link of the same name", {{"S/EIF.tbl", "", '2'}}, {"<none>", data, ""}},
      {"a GNU long name anywhere", {{"././@LongLink", "S/other\n", 'L'}}, {"<none>", "<none>", "<none>"}},
      {"a POSIX extended header anywhere", {{"S/PaxHeader", "20 path=S/x\n", 'x'}}, {"<none>", "<none>", "<none>"}},
      {"data on a link", {{"S/link", "data", '1'}}, {"<none>", "<none>", "<none>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Entry> entries = kPlain;
    entries.insert(entries.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(kept(capture(archive(entries))), c.expected);
  }
}

TEST(TarMemberCaptureTest, NothingIsKeptFromADamagedStream) {
  const std::string whole = archive(kPlain);
  // The good entry after the bad header must not be picked up either.
  const std::string badChecksum = entry(kPlain[1], false) + archive({kPlain[3]});
  // Offset 2148 lies in the data block of S/README and 1636 in its header. S/EIF.tbl is complete
  // by then and still has to be dropped.
  const std::pair<const char*, std::string> cases[] = {
      {"cut inside a member", whole.substr(0, 512 * 4 + 100)},
      {"cut inside a header", whole.substr(0, 512 * 3 + 100)},
      {"a bad checksum", badChecksum},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(kept(capture(bytes)), (std::vector<std::string>{"<none>", "<none>", "<none>"}));
  }
}

// The limit of 699 is one byte below the size of S/EIF.dat, which tests the border itself.
TEST(TarMemberCaptureTest, LimitPrefixAndEndOfArchive) {
  // Larger than the limit: left to tar.
  EXPECT_EQ(kept(capture(archive(kPlain), 0, 699)), (std::vector<std::string>{"table", "<none>", ""}));
  // A POSIX name split into prefix and name is the whole path.
  EXPECT_EQ(kept(capture(archive({{"EIF.tbl", "split", '0', "S"}})))[0], "split");
  // Entries after the end-of-archive block are not read, as tar does not.
  const std::string afterEnd = archive({kPlain[1]}) + entry({"S/INFO.txt", "late"});
  // S/EIF.dat is not in this stream at all, while S/INFO.txt stands behind the zero blocks; both
  // read as null.
  EXPECT_EQ(kept(capture(afterEnd)), (std::vector<std::string>{"table", "<none>", "<none>"}));
}

TEST(TarMemberCaptureTest, NormalisedNames) {
  EXPECT_EQ(normalisedMemberName("/S//./EIF.tbl"), "S/EIF.tbl");
  EXPECT_EQ(normalisedMemberName("../S/../EIF.tbl/"), "S/EIF.tbl");
  EXPECT_EQ(normalisedMemberName(""), "");
}

}  // namespace
}  // namespace krlog::analysis
