/*
 * Pins the byte layout of the fault code list and the way lists are joined and walked. Most tests
 * build a piece, close it and compare raw bytes at fixed offsets, then read the same bytes back,
 * so writer and reader are checked against the layout and not just against each other. The
 * expected sizes follow from 4 bytes per header and 20 per record.
 */
#include "analysis/core/fault_code_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/core/card_code.h"

namespace krlog::analysis {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One group with id 0 and one record: kind 0, percent 100, code "fruKR". The 13 bytes spelled out
// are padded with zeros to 4 + 20 = 24.
Bytes cardGroupBytes() {
  Bytes bytes = {0, 0, 0, 1, 0, 0, 0, 100, 'f', 'r', 'u', 'K', 'R'};
  bytes.resize(24, 0);
  return bytes;
}

// Closes once after the last code, so up to 65535 codes end up under a single header with group id
// 0.
FaultCodePiece pieceOf(const std::vector<std::string>& codes) {
  FaultCodePiece piece;
  for (const std::string& code : codes) appendRecord(piece, 0, 0, code);
  closeGroup(piece);
  return piece;
}

TEST(FaultCodeListTest, CardGroupAloneIsTwentyFourBytes) {
  const FaultCodePiece card = buildCardCode();
  EXPECT_EQ(card.recordCount, 1u);
  // The bytes are compared without a closeGroup here, so buildCardCode has to hand over a closed
  // group.
  EXPECT_EQ(card.bytes, cardGroupBytes());

  Bytes run;
  EXPECT_EQ(appendList(card.recordCount, card.bytes, 0, run), 1u);
  EXPECT_EQ(run, cardGroupBytes());
}

// The two bytes of 0x1234 and of 0x0102 differ, so a swapped byte order would show in the
// comparison.
TEST(FaultCodeListTest, RecordFieldsAreBigEndianAndCodeIsNulPadded) {
  FaultCodePiece piece;
  piece.groupId = 0x1234;
  appendRecord(piece, 7, 0x0102, "V0SPXZ5");
  closeGroup(piece);
  Bytes expected = {0x12, 0x34, 0, 1, 7, 0, 1, 2, 'V', '0', 'S', 'P', 'X', 'Z', '5'};
  expected.resize(24, 0);
  EXPECT_EQ(piece.bytes, expected);
}

TEST(FaultCodeListTest, CodeFieldHoldsAtMostSixteenCharacters) {
  // The first code has 16 characters and the second 17. The third is given its length of 5, since
  // a plain literal would end at the NUL and never test the cut.
  const FaultCodePiece piece =
      pieceOf({"VLLCMS3ABCDEFGZ2", "VLLCMS3ABCDEFGHZ2", std::string("AB\0CD", 5)});
  // A 16-character code fills its field without a NUL: the next record's
  // kind byte follows directly.
  EXPECT_EQ(std::string(piece.bytes.begin() + 8, piece.bytes.begin() + 24), "VLLCMS3ABCDEFGZ2");
  // Records start at 4, 24 and 44 and their codes 4 bytes later, at 8, 28 and 48.
  EXPECT_EQ(piece.bytes[24], 0);
  EXPECT_EQ(std::string(piece.bytes.begin() + 28, piece.bytes.begin() + 44), "VLLCMS3ABCDEFGHZ");
  EXPECT_EQ(Bytes(piece.bytes.begin() + 48, piece.bytes.begin() + 64),
            Bytes({'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  const auto records = readFaultCodes(piece.recordCount, piece.bytes);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].code, "VLLCMS3ABCDEFGZ2");
  EXPECT_EQ(records[1].code, "VLLCMS3ABCDEFGHZ");
  EXPECT_EQ(records[2].code, "AB");
}

TEST(FaultCodeListTest, BuilderWithoutCodesLeavesRunListUnchanged) {
  FaultCodePiece empty;
  closeGroup(empty);
  EXPECT_TRUE(empty.bytes.empty());

  Bytes run = cardGroupBytes();
  // The new list is empty, so the run keeps its 24 bytes and the total stays 0 + 1.
  EXPECT_EQ(appendList(empty.recordCount, empty.bytes, 1, run), 1u);
  EXPECT_EQ(run, cardGroupBytes());
}

TEST(FaultCodeListTest, GroupsFollowEachOtherInAppendOrder) {
  const FaultCodePiece primary = pieceOf({"V0SPXZ5", "VGAVYZ12", "VLL3XYZ7"});
  const FaultCodePiece card = buildCardCode();
  Bytes run;
  std::size_t count = appendList(primary.recordCount, primary.bytes, 0, run);
  count = appendList(card.recordCount, card.bytes, count, run);

  EXPECT_EQ(count, 4u);
  // Three records under one header take 4 + 60 = 64 bytes, and the card group adds 24. A count of
  // 3 is used up by the first group, so that walk stops at 64.
  EXPECT_EQ(run.size(), 88u);
  EXPECT_EQ(listByteLength(3, run), 64u);
  EXPECT_EQ(listByteLength(4, run), 88u);
  EXPECT_EQ(listByteLength(0, run), 0u);
  EXPECT_EQ(Bytes(run.begin(), run.begin() + 4), Bytes({0, 0, 0, 3}));
  EXPECT_EQ(Bytes(run.begin() + 64, run.end()), cardGroupBytes());

  const auto records = readFaultCodes(count, run);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[1], (FaultCodeRecord{0, 0, "VGAVYZ12"}));
  EXPECT_EQ(records[3], (FaultCodeRecord{0, 100, "fruKR"}));
}

TEST(FaultCodeListTest, MoreThan65535RecordsSpreadOverFullGroups) {
  FaultCodePiece piece;
  // Two records beyond a full group: the append of number 65536 closes the first group, and the
  // final closeGroup puts a header on the remaining two.
  const std::size_t total = kMaxGroupRecords + 2;
  for (std::size_t i = 0; i < total; ++i) appendRecord(piece, 0, 0, std::to_string(i));
  closeGroup(piece);

  ASSERT_EQ(piece.recordCount, total);
  ASSERT_EQ(piece.bytes.size(), 2 * kGroupHeaderBytes + total * kRecordBytes);
  EXPECT_EQ(Bytes(piece.bytes.begin(), piece.bytes.begin() + 4), Bytes({0, 0, 0xFF, 0xFF}));
  const std::size_t second = kGroupHeaderBytes + kMaxGroupRecords * kRecordBytes;
  EXPECT_EQ(Bytes(piece.bytes.begin() + second, piece.bytes.begin() + second + 4),
            Bytes({0, 0, 0, 2}));
  EXPECT_EQ(listByteLength(total, piece.bytes), piece.bytes.size());

  Bytes run;
  EXPECT_EQ(appendList(piece.recordCount, piece.bytes, 0, run), total);
  const auto records = readFaultCodes(total, run);
  ASSERT_EQ(records.size(), total);
  // Each code is its own index, so a record lost or doubled at the group boundary would shift
  // these values.
  EXPECT_EQ(records[kMaxGroupRecords - 1].code, "65534");
  EXPECT_EQ(records[kMaxGroupRecords].code, "65535");
  EXPECT_EQ(records.back().code, "65536");
}

TEST(FaultCodeListTest, WalkingStopsAtTheEndOfTheBytes) {
  const Bytes card = cardGroupBytes();
  // A count larger than the list holds.
  EXPECT_EQ(listByteLength(5, card), 24u);
  EXPECT_EQ(readFaultCodes(5, card).size(), 1u);
  // A header that promises more records than follow.
  const Bytes cut(card.begin(), card.begin() + 10);
  // The header promises one record, which would end at byte 24; the length is clamped to the 10
  // bytes present.
  EXPECT_EQ(listByteLength(1, cut), 10u);
  EXPECT_TRUE(readFaultCodes(1, cut).empty());
  // Headers with no records and a trailing half header.
  const Bytes hollow = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // Two empty groups move the walk to byte 8, and the last 2 bytes cannot hold a header. Empty
  // groups add no records but still advance the offset, so the walk ends.
  EXPECT_EQ(listByteLength(1, hollow), 8u);
  EXPECT_TRUE(readFaultCodes(1, hollow).empty());

  Bytes run;
  // The returned total is the sum of the counts passed in, not of the records actually present: 1
  // + 0, although no whole record follows the header.
  EXPECT_EQ(appendList(1, cut, 0, run), 1u);
  EXPECT_EQ(run, cut);
}

}  // namespace
}  // namespace krlog::analysis
