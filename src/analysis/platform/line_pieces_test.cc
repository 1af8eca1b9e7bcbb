/*
 * Feeds short texts to LinePieceReader and compares the pieces it gives with lists worked out by
 * hand or read with another block size. piecesOf collects them through the copying form of next,
 * viewedPiecesOf through the viewing one. Equal lists show that neither the form nor the block
 * size changes where a piece ends.
 */
#include "analysis/platform/line_pieces.h"

#include <gtest/gtest.h>

#include <vector>

#include "analysis/testing/test_streams.h"

namespace krlog::analysis {
namespace {

std::vector<std::string> piecesOf(const std::string& content, std::size_t bufferSize,
                                  std::size_t blockSize = LinePieceReader::kDefaultBlockSize) {
  UniqueFile stream = streamOf(content);
  LinePieceReader reader(stream.get(), bufferSize, blockSize);
  std::vector<std::string> pieces;
  std::string piece;
  while (reader.next(piece)) pieces.push_back(piece);
  return pieces;
}

// The same, through the reading that views its block.
std::vector<std::string> viewedPiecesOf(const std::string& content, std::size_t bufferSize, std::size_t blockSize) {
  UniqueFile stream = streamOf(content);
  LinePieceReader reader(stream.get(), bufferSize, blockSize);
  // Holds copies, since a view lasts only until the next call.
  std::vector<std::string> pieces;
  std::string_view piece;
  std::string spill;
  while (reader.next(piece, spill)) pieces.emplace_back(piece);
  return pieces;
}

TEST(LinePieceReaderTest, LongLinesArriveInPiecesOfBufferSizeLessOne) {
  // The limit is 4 bytes here, so the eight letters fill two pieces and their newline becomes a
  // piece of its own.
  EXPECT_EQ(piecesOf("abcdefgh\nxy\n", 5), (std::vector<std::string>{"abcd", "efgh", "\n", "xy\n"}));
  EXPECT_EQ(piecesOf("abc\nno newline", 100), (std::vector<std::string>{"abc\n", "no newline"}));
  EXPECT_EQ(piecesOf("", 100), std::vector<std::string>{});
  EXPECT_EQ(piecesOf(std::string("a\0b\n", 4), 100), std::vector<std::string>{std::string("a\0b\n", 4)});
}

TEST(LinePieceReaderTest, PiecesSpanReadBlocks) {
  std::string line(200000, 'x');
  std::vector<std::string> pieces = piecesOf(line + "\nend\n", 1000);
  // 200000 is 200 * 999 + 200: 200 full pieces, one of 200 characters with the newline, and "end",
  // 202 in all.
  ASSERT_EQ(pieces.size(), 200000 / 999 + 1 + 1);
  EXPECT_EQ(pieces[0], std::string(999, 'x'));
  EXPECT_EQ(pieces[pieces.size() - 2], std::string(200000 % 999, 'x') + "\n");
  EXPECT_EQ(pieces.back(), "end\n");
  // Blocks that grow past the first 64 KiB give the same pieces.
  EXPECT_EQ(piecesOf(line + "\nend\n", 1000, std::size_t{1} << 20), pieces);
}

// The read blocks never show in the pieces, whatever their size against the
// lines and the line buffer, whether the pieces are copied or viewed.
TEST(LinePieceReaderTest, PiecesDoNotDependOnTheBlockSize) {
  // With a bufferSize of 9 the first line fills a piece exactly and its newline comes alone;
  // "last" ends the stream without one.
  const std::string content = "abcdefgh\nxy\n\n" + std::string(23, 'z') + "\nlast";
  for (std::size_t bufferSize : {2, 5, 9, 100}) {
    const std::vector<std::string> expected = piecesOf(content, bufferSize);
    for (std::size_t blockSize : {1, 2, 3, 4, 7, 8, 64}) {
      EXPECT_EQ(piecesOf(content, bufferSize, blockSize), expected) << bufferSize << " / " << blockSize;
      EXPECT_EQ(viewedPiecesOf(content, bufferSize, blockSize), expected) << bufferSize << " / " << blockSize;
    }
  }
}

}  // namespace
}  // namespace krlog::analysis
