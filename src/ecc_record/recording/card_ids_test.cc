#include "ecc_record/recording/card_ids.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <string>

#include "common/testing/temp_folder.h"

namespace krlog::ecc_record {
namespace {

struct IdsCase {
  const char* name;
  std::string content;
  const char* boardName;
  const char* boardSerial;
  const char* chipSerial;
};

TEST(CardIds, Values) {
  const IdsCase cases[] = {
      {"plain", "KR Board Name : BOARDA\nKR Board S/N: 1234\nKR Chip S/N:C9 extra words\n", "BOARDA", "1234", "C9"},
      {"key anywhere, later line wins", "x KR Board Name:A\nKR Board Name:B\nKR Board S/N:1\n", "B", "1", "dummy"},
      // A line is used for one key at most, the serial number first.
      {"first matching key only", "KR Board S/N KR Board Name:S1\nKR Board Name:N\n", "N", "S1", "dummy"},
      {"slash becomes NA", "KR Board Name:A/B\nKR Board S/N:/\nKR Chip S/N:1/2\n", "NA", "NA", "NA"},
      {"no keys", "Bus ID: 01:00.0\n", "dummy", "dummy", "dummy"},
      {"empty file", "", "dummy", "dummy", "dummy"},
      // Only a newline is dropped: a last line without one keeps its last character.
      {"last line without newline", "KR Board Name:AB\nKR Board S/N:12345", "AB", "12345", "dummy"},
      {"carriage return ends the word", "KR Board Name:AB\r\nKR Board S/N:\t77 \n", "AB", "77", "dummy"},
  };
  for (const IdsCase& c : cases) {
    SCOPED_TRACE(c.name);
    CardIds ids;
    Status status = parseCardIds(c.content, ids);
    ASSERT_FALSE(status.failed()) << status.message().text;
    EXPECT_EQ(ids.boardName, c.boardName);
    EXPECT_EQ(ids.boardSerial, c.boardSerial);
    EXPECT_EQ(ids.chipSerial, c.chipSerial);
  }
}

TEST(CardIds, PiecesOfALongLine) {
  // A line is examined in pieces of 119 characters: the key's piece ends
  // within the value word, and the rest of the line ("FGH KR Board S/N:9") is
  // a piece of its own.
  const std::string line = "KR Board Name:" + std::string(100, 'x') + "ABCDE" + "FGH KR Board S/N:9\n";
  CardIds ids;
  Status status = parseCardIds(line, ids);
  // The name word runs past 47 characters and is refused whole.
  ASSERT_TRUE(status.failed());
  EXPECT_EQ(status.message().text, "Error: board name too long(" + std::string(100, 'x') + "ABCDE)\n");
  ASSERT_FALSE(parseCardIds("KR Board Name:" + std::string(102, ' ') + "ABC" + "DEF KR Board S/N:9\n", ids).failed());
  EXPECT_EQ(ids.boardName, "ABC");
  EXPECT_EQ(ids.boardSerial, "9");
}

TEST(CardIds, EmptyValueIsAnError) {
  for (const char* content : {"KR Board Name:\nKR Board S/N:1\n", "KR Board S/N :   \n", "KR Chip S/N\n"}) {
    CardIds ids;
    Status status = parseCardIds(content, ids);
    ASSERT_TRUE(status.failed()) << content;
    EXPECT_EQ(status.message().channel, Channel::standardError);
    EXPECT_EQ(status.message().text, "Error: cannot find ids\n");
  }
}

TEST(CardIds, WordsLongerThanKeptAreRefused) {
  CardIds ids;
  EXPECT_FALSE(parseCardIds("KR Chip S/N:" + std::string(47, 'c') + "\n", ids).failed());
  Status status = parseCardIds("KR Chip S/N:" + std::string(48, 'c') + "\n", ids);
  ASSERT_TRUE(status.failed());
  EXPECT_EQ(status.message().text, "Error: chip serial number too long(" + std::string(48, 'c') + ")\n");
}

TEST(CardIds, ChunksOfAnySizeReadAsTheWhole) {
  const std::string content = "KR Board Name:" + std::string(102, ' ') + "ABC" + "DEF KR Board S/N:9\nKR Chip S/N: C1\n";
  for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{119}, std::size_t{120}}) {
    CardIdsParser parser;
    for (std::size_t at = 0; at < content.size(); at += chunk) parser.feed(std::string_view(content).substr(at, chunk));
    CardIds ids;
    ASSERT_FALSE(parser.finish(ids).failed());
    EXPECT_EQ(ids.boardName, "ABC") << chunk;
    EXPECT_EQ(ids.boardSerial, "9") << chunk;
    EXPECT_EQ(ids.chipSerial, "C1") << chunk;
  }
}

}  // namespace
}  // namespace krlog::ecc_record

namespace krlog::ecc_record {
namespace {

// Only a regular file is read. A folder, FIFO or device where INFO.txt
// belongs is an error, not a card without ids whose row would go to the
// "dummy" log; a FIFO no longer hangs the run and a device no longer spins it
// for ever. A link is not followed.
TEST(CardIds, OnlyARegularFileIsRead) {
  using Kind = testing::TempFolder::Kind;
  testing::TempFolder folder;
  folder.write("INFO.txt", "KR Board Name: B\nKR Board S/N: 1\nKR Chip S/N: C\n");
  folder.put("folder", Kind::folder);
  folder.put("fifo", Kind::fifo);
  folder.put("link", Kind::linkToAFile);
  const struct {
    int at;
    std::string name;
    const char* error;  // the message's start before the path; empty: read
    bool missing;       // failed because the folder has no such entry
  } cases[] = {
      {folder.fd(), "INFO.txt", "", false},
      {folder.fd(), "folder", "Error: cannot read file(", false},
      {folder.fd(), "fifo", "Error: cannot read file(", false},
      {AT_FDCWD, "/dev/zero", "Error: cannot read file(", false},
      {folder.fd(), "link", "Error: cannot open file(", false},
      {folder.fd(), "absent", "Error: cannot open file(", true},
      {-1, "INFO.txt", "Error: cannot open file(", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CardIds ids;
    const std::string shown = "shown/" + c.name;
    bool missing = !c.missing;
    const Status status = readCardIds(c.at, c.name, shown, ids, &missing);
    EXPECT_EQ(missing, c.missing);
    if (*c.error == '\0') {
      ASSERT_FALSE(status.failed());
      EXPECT_EQ(ids.boardName, "B");
      continue;
    }
    ASSERT_TRUE(status.failed());
    EXPECT_EQ(status.message().text, c.error + shown + ")\n");
  }
}

}  // namespace
}  // namespace krlog::ecc_record
