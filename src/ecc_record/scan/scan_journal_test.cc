/*
 * Pins down the journal's written form byte by byte, then checks what reading accepts and refuses.
 * One sample journal serves the round trip, the damage loops and the first form, so changing its
 * text also means changing the literal copies and their length of 53 (52 characters and the
 * newline). The field rules are tried mostly on the form without a check line, where a wrong CRC
 * cannot be what refuses them.
 */
#include "ecc_record/scan/scan_journal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace krlog::ecc_record {
namespace {

const ScanJournal kJournal{"KR0_261216080421_00012_CRCT_MCU_50", "BOARDA_1234_MCU_AT1.csv", 96,
                           "261216080421,KR0,00012,CHIP0001,MCU0,MCUX,00,...,0,0\n"};

TEST(ScanJournal, ReadsBackWhatItWrote) {
  const std::string content = formatScanJournal(kJournal);
  const std::string body =
      "event KR0_261216080421_00012_CRCT_MCU_50\ncsv BOARDA_1234_MCU_AT1.csv\n"
      "offset 96\nlength 53\n261216080421,KR0,00012,CHIP0001,MCU0,MCUX,00,...,0,0\n";
  // The expected digits come from crc32Of itself, so this test proves the layout; the next one
  // ties the function to known values.
  char check[9];
  std::snprintf(check, sizeof check, "%08X", static_cast<unsigned>(crc32Of(body)));
  EXPECT_EQ(content, "krlog-ecc-scan 2\ncheck " + std::string(check) + "\n" + body);
  const std::optional<ScanJournal> parsed = parseScanJournal(content);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->eventName, kJournal.eventName);
  EXPECT_EQ(parsed->csvName, kJournal.csvName);
  EXPECT_EQ(parsed->offset, kJournal.offset);
  EXPECT_EQ(parsed->text, kJournal.text);
}

TEST(ScanJournal, ChecksWithTheCommonCrc32) {
  // With no bytes, the starting ones are inverted straight back to 0. The second value is the
  // well-known check value of this CRC.
  EXPECT_EQ(crc32Of(""), 0u);
  EXPECT_EQ(crc32Of("123456789"), 0xCBF43926u);
}

// A journal cut anywhere, with any byte changed or bytes added, is no
// journal, and neither is one whose names would lead out of their folders.
TEST(ScanJournal, RefusesAnythingButAWholeJournal) {
  const std::string whole = formatScanJournal(kJournal);
  // Cut 0 is an empty file; the full length is left out because that is the valid journal.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    EXPECT_FALSE(parseScanJournal(whole.substr(0, cut))) << cut;
  }
  for (std::size_t at = 0; at < whole.size(); ++at) {
    // 0x20 changes the case of a letter, so a check digit 'A' becomes 'a' and must be refused. No
    // flip turns the '2' of the first line into '1', which would select the unchecked form.
    for (const unsigned char flip : {0x01, 0x20, 0x80}) {
      std::string damaged = whole;
      damaged[at] = static_cast<char>(damaged[at] ^ flip);
      EXPECT_FALSE(parseScanJournal(damaged)) << at << " ^ " << int{flip};
    }
  }
  EXPECT_FALSE(parseScanJournal(whole + "\n"));
  EXPECT_FALSE(parseScanJournal(whole + std::string(10, '\0')));
  const std::string head = "krlog-ecc-scan 1\nevent E\ncsv C.csv\n";
  // 4611686018427387905 is 2^62 + 1, one past the largest offset. The 5000-byte text agrees with
  // its length line and is refused for the total size alone.
  const std::string refused[] = {
      whole + "x",
      "krlog-ecc-scan 2\nevent E\ncsv C.csv\noffset 0\nlength 1\nx",
      "krlog-ecc-scan 1\nevent ../E\ncsv C.csv\noffset 0\nlength 1\nx",
      "krlog-ecc-scan 1\nevent E\ncsv ..\noffset 0\nlength 1\nx",
      "krlog-ecc-scan 1\nevent \ncsv C.csv\noffset 0\nlength 1\nx",
      std::string("krlog-ecc-scan 1\nevent E\0F\ncsv C.csv\noffset 0\nlength 1\nx", 53),
      head + "offset -1\nlength 1\nx",
      head + "offset 1x\nlength 1\nx",
      head + "offset 077\nlength 1\nx",
      head + "offset 0\nlength 01\nx",
      head + "offset 99999999999999999999\nlength 1\nx",
      head + "offset 4611686018427387905\nlength 1\nx",
      head + "offset 0\nlength 0\n",
      head + "length 1\noffset 0\nx",
      head + "offset 0\nlength 5000\n" + std::string(5000, 'x'),
  };
  for (const std::string& content : refused) EXPECT_FALSE(parseScanJournal(content)) << content;
  // 2^62 itself is accepted, which also shows that `head` is sound and the refusals built on it
  // come from the lines after it.
  EXPECT_TRUE(parseScanJournal(head + "offset 4611686018427387904\nlength 1\nx"));
}

// A whole journal of the first form, without its check line, as a scan of an
// earlier version may have left it, still settles.
TEST(ScanJournal, ReadsAJournalOfTheFirstForm) {
  const std::optional<ScanJournal> parsed = parseScanJournal(
      "krlog-ecc-scan 1\nevent KR0_261216080421_00012_CRCT_MCU_50\ncsv BOARDA_1234_MCU_AT1.csv\n"
      "offset 96\nlength 53\n261216080421,KR0,00012,CHIP0001,MCU0,MCUX,00,...,0,0\n");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->eventName, kJournal.eventName);
  EXPECT_EQ(parsed->offset, kJournal.offset);
  EXPECT_EQ(parsed->text, kJournal.text);
}

}  // namespace
}  // namespace krlog::ecc_record
