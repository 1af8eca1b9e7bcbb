/*
 * Checks the splitting of event names and the folder-name check on literal names, without touching
 * the file system. The split cases compare all six fields, so a token that lands in the wrong
 * place or survives a stopped split shows up. The refusal cases compare the whole message, which
 * pins down how the refused name is written out.
 */
#include "ecc_record/recording/event_name.h"

#include <gtest/gtest.h>

namespace krlog::ecc_record {
namespace {

struct NameCase {
  const char* name;
  EventName expected;
};

// The last token is whatever follows the fifth underscore, further underscores included: "5A_more"
// reads as 0x5A because the number ends at the underscore. Nine hexadecimal digits exceed 32 bits
// and give 0xFFFFFFFF, and leading blanks are skipped, as " 7f" shows.
TEST(EventName, Tokens) {
  const NameCase cases[] = {
      {"KR0_231224153000_00012_CRCT_MCU_50", {"KR0", "231224153000", "00012", "CRCT", "MCU", 0x50}},
      {"KR3_1_2_CRCT_LLC_5a", {"KR3", "1", "2", "CRCT", "LLC", 0x5A}},
      {"KR3_1_2_CRCT_LLC_5A", {"KR3", "1", "2", "CRCT", "LLC", 0x5A}},
      {"KR3_1_2_CRCT_LLC_0x5Azz", {"KR3", "1", "2", "CRCT", "LLC", 0x5A}},
      {"KR3_1_2_CRCT_LLC_zz", {"KR3", "1", "2", "CRCT", "LLC", 0}},
      {"KR3_1_2_CRCT_LLC_123456789", {"KR3", "1", "2", "CRCT", "LLC", 0xFFFFFFFF}},
      {"KR3_1_2_CRCT_LLC_5A_more", {"KR3", "1", "2", "CRCT", "LLC", 0x5A}},
      {"KR3_1_2_CRCT_LLC", {"KR3", "1", "2", "CRCT", "LLC", 0}},
      // An empty token ends the split: it and every later token stay empty.
      {"KR3__2_CRCT_LLC_5A", {"KR3", "", "", "", "", 0}},
      {"_KR3", {"", "", "", "", "", 0}},
      {"", {"", "", "", "", "", 0}},
      {"KR 3_a b_c_d_e_ 7f", {"KR 3", "a b", "c", "d", "e", 0x7F}},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    const EventName event = splitEventName(c.name);
    EXPECT_EQ(event.cardId, c.expected.cardId);
    EXPECT_EQ(event.eventStamp, c.expected.eventStamp);
    EXPECT_EQ(event.logNumber, c.expected.logNumber);
    EXPECT_EQ(event.eventKind, c.expected.eventKind);
    EXPECT_EQ(event.unitCode, c.expected.unitCode);
    EXPECT_EQ(event.errorCode, c.expected.errorCode);
  }
}

// One folder name under the log folder, or refused: no name may reach past it.
TEST(EventName, OneFolderNameOnly) {
  // Dots are refused only when they are the whole name "." or "..". The name with "\\n" holds a
  // backslash and the letter n, not a newline, so it passes.
  for (const char* name : {"KR0_231224153000_00012_CRCT_MCU_50", "...", "..KR0", "KR0..", "a,b", "a\\nb", "KR0_\xC3\xA9"}) {
    EXPECT_FALSE(checkEventFolderName(name).failed()) << name;
  }
  for (const char* name : {"", ".", "..", "/", "../KR0_1_2_CRCT_MCU_50", "KR0_1_2_CRCT_MCU_50/", "/var/log/KR0",
                           "a/../b", "./KR0"}) {
    const Status status = checkEventFolderName(name);
    ASSERT_TRUE(status.failed()) << name;
    EXPECT_EQ(status.message().text, "Error: invalid error log name(" + std::string(name) + ")\n");
  }
}

// A control byte would split the journal's lines and the messages: refused,
// and shown on one line.
TEST(EventName, NoControlBytes) {
  // The name is a std::string rather than a const char* because one case holds a NUL byte, at
  // which a C string would end.
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"KR1_261207101010_00301_CRCT_MCU_52\nx", "KR1_261207101010_00301_CRCT_MCU_52\\nx"},
      {"KR1_1_2_CRCT_MCU_52\nrecorded: KR9_1_2_CRCT_MCU_52", "KR1_1_2_CRCT_MCU_52\\nrecorded: KR9_1_2_CRCT_MCU_52"},
      {"a\rb\tc", "a\\rb\\tc"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x1b[2Ja\x7f", "\\x1B[2Ja\\x7F"},
  };
  for (const auto& c : cases) {
    const Status status = checkEventFolderName(c.name);
    ASSERT_TRUE(status.failed()) << c.shown;
    EXPECT_EQ(status.message().text, "Error: invalid error log name(" + c.shown + ")\n");
  }
}

}  // namespace
}  // namespace krlog::ecc_record
