/*
 * Checks eventNotes and isFollowUpEvent, mostly through the text that the console and system-log
 * forms make of the notes. NotesFixture holds an event that reaches the end of eventNotes without
 * an early ending; each test changes the few fields it is about and calls console() or messages(),
 * which run the analysis afresh. Expected texts are written out in full, so indentation, order and
 * empty lines are checked along with the wording. The follow-up check is also tested directly with
 * a table of codes and bits.
 */
#include "analysis/report/notes.h"

#include <gtest/gtest.h>

#include <array>

#include <string>
#include <vector>

#include "analysis/report/renderer.h"

namespace krlog::analysis {
namespace {

// Ends with the empty line that the group end after the advice produces, so tests that append
// further text must not add another.
constexpr const char* kAdvice =
    "         There may be a problem on the power supply or the PCI bus.\n"
    "         Please check LED.\n"
    "\n";

// An event that got past acquisition with a cause found and a normal status.
struct NotesFixture : testing::Test {
  NotesFixture() {
    event.errorCode = "03";
    event.category = "ERR_CORE";
    event.status = "ST=0000";
    event.dumpsRead = true;
    event.causeFound = true;
    // One built code is enough to let the follow-up check run; "03" is not a common block, so no
    // such note appears by default.
    event.primaryCodeCount = 1;
    // The event looks at the fixture's array, so registers set later by a test are seen without
    // assigning them again.
    event.eifRegisters = registers;
    suspects.push_back(cardUnit());
  }

  static SuspectUnit cardUnit() {
    SuspectUnit card;
    card.percent = 100;
    card.code = "KR";
    card.unitName = "KR-BOARD";
    // Marks the card's note as one not to display, so the card adds no line to the expected texts.
    card.noteText = "not_disp_note";
    return card;
  }

  void addUnit(const std::string& code, const std::string& note) {
    SuspectUnit unit;
    unit.code = code;
    unit.noteText = note;
    // Inserts before the last element so that the card stays at the end and added units keep the
    // order of the calls. The list must not be empty here; the constructor sees to that by adding
    // the card.
    suspects.insert(suspects.end() - 1, unit);
  }

  void setRegister(std::size_t index, const char* address, const char* value) {
    // Indexes 0 and 1 serve the sensor alert tests, 2 and 3 the step word and the word after it.
    // An entry left unset has an empty value and stands for a register the dumps did not hold.
    registers[index] = EifRegister{address, value};
  }

  std::vector<ReportNote> run() { return eventNotes(event, suspects, flags, parity); }

  // Console lines joined; fails when a line is not for standard output.
  std::string console() {
    std::string text;
    for (const OutputLine& line : consoleNoteLines(run())) {
      EXPECT_EQ(line.channel, Channel::standardOutput) << line.text;
      text += line.text;
    }
    return text;
  }

  // Runs the analysis again and gives the system-log form, which leaves out empty lines, unit note
  // texts, follow-up and parity notes.
  std::vector<std::string> messages() { return syslogNoteTexts(run()); }

  ReportEvent event;
  std::array<EifRegister, 4> registers{};
  SuspectList suspects;
  NoteFlags flags;
  EvlParity parity{};
};

// ---- initialisation failure -------------------------------------------------

struct InitFailureTest : NotesFixture {
  InitFailureTest() {
    event.errorCode = "d1";
    event.category = "ERR_INIT";
  }
};

// The key "03021F" selects the step text and the final "E", an even digit, the status check. The
// group end after the log data gives the empty line before the advice.
TEST_F(InitFailureTest, StepLineLogDataAndAdviceOnConsole) {
  setRegister(2, "805010D0", "03021F000000000E");
  setRegister(3, "805010D8", "0000000000000001");
  EXPECT_EQ(console(),
            std::string("         Initialization failure\n"
                        "          3.2.31 Download SBus Master firmware  (Status error detection)\n"
                        "          (Log data: 03021F00 0000000E 00000000 00000001)\n"
                        "\n") +
                kAdvice);
}

TEST_F(InitFailureTest, StepTextAndDetectionByStepWord) {
  struct Case {
    const char* stepWord;
    const char* stepLine;
  };
  const Case cases[] = {
      {"030217000000000B", "          3.2.23 PLL_PEU initializing  (SBUS error detection)\n"},
      {"0303170000000000", "          3.3.23 HeartBeat communication  (Status error detection)\n"},
      {"03030A0000000007", "          3.3.10 Load Repair Pattern (3)  (SBUS error detection)\n"},
      {"0302FF0000000000", "           \n"},   // no such step: no detection text either
      {"03021f000000000E", "           \n"},   // letters match in upper case only
  };
  // The second word does not affect the step line; it is set so that the log data is complete in
  // each case.
  setRegister(3, "805010D8", "0000000000000000");
  for (const Case& c : cases) {
    setRegister(2, "805010D0", c.stepWord);
    const std::string text = console();
    const std::size_t firstNewline = text.find('\n');
    // Cuts out the second console line. The length runs from the first newline to the second,
    // which takes in the closing newline that the expected texts also carry.
    EXPECT_EQ(text.substr(firstNewline + 1, text.find('\n', firstNewline + 1) - firstNewline), c.stepLine)
        << c.stepWord;
  }
}

// The step word at index 2 is left unset while the word after it is present. The second word alone
// must not bring out a log data line.
TEST_F(InitFailureTest, WithoutStepWordOnlyTheNote) {
  setRegister(3, "805010D8", "0000000000000001");
  EXPECT_EQ(console(), std::string("         Initialization failure\n\n") + kAdvice);
}

// The word after the step word may be missing from the dumps while the step
// word is present: its groups are shown as dashes, never as NUL bytes.
TEST_F(InitFailureTest, MissingSecondWordShowsDashes) {
  setRegister(2, "805010D0", "03021F000000000E");
  const std::string text = console();
  EXPECT_NE(text.find("          (Log data: 03021F00 0000000E -------- --------)\n"), std::string::npos) << text;
  EXPECT_EQ(text.find('\0'), std::string::npos);
}

TEST_F(InitFailureTest, WithoutCauseOrWithAbnormalStatusEndsAfterAdvice) {
  // This unit would give a scalar processor note if the analysis went on, so its absence from the
  // expected text shows that the notes ended early.
  addUnit("V3SP01Z2", "EIA30A.5 scalar unit");
  setRegister(2, "805010D0", "0303130000000001");
  const std::string expected = std::string("         Initialization failure\n"
                                           "          3.3.19 ARM2 Firmware transfer  (SBUS error detection)\n"
                                           "          (Log data: 03031300 00000001 -------- --------)\n"
                                           "\n") +
                               kAdvice;
  event.causeFound = false;
  EXPECT_EQ(console(), expected);
  // The cause is restored before the status is made abnormal, so each of the two conditions is
  // shown to end the notes by itself.
  event.causeFound = true;
  event.status = "ST=0001";
  EXPECT_EQ(console(), expected);
}

TEST_F(InitFailureTest, SyslogMessages) {
  setRegister(2, "805010D0", "03021F000000000E");
  setRegister(3, "805010D8", "0000000000000001");
  // The texts carry no indentation, and the two group ends, after the log data and after the
  // advice, leave no message behind.
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "Initialization failure",
                            "3.2.31 Download SBus Master firmware  (Status error detection)",
                            "(Log data: 03021F00 0000000E 00000000 00000001)",
                            "There may be a problem on the power supply or the PCI bus.",
                            "Please check LED.",
                        }));
}

// ---- events that end the notes early ---------------------------------------

TEST_F(NotesFixture, EarlyEndingsPrintOnlyTheirNoteAndAdvice) {
  struct Case {
    const char* errorCode;
    const char* status;
    bool causeFound;
    bool dumps;
    std::string expected;
  };
  // The "d4" row fails status, cause and dumps at once and still expects the heartbeat note, which
  // pins the code test ahead of the others. The "03" rows then fail one of those conditions at a
  // time and expect the advice without a headline. Upper- and lower-case codes are mixed because
  // the comparison ignores case.
  const Case cases[] = {
      {"d2", "ST=0000", true, true, std::string("         HeartBeat Failure\n") + kAdvice},
      {"D3", "ST=0000", true, true, std::string("         HeartBeat Failure\n") + kAdvice},
      {"d4", "ST=0001", false, false, std::string("         HeartBeat Failure\n") + kAdvice},
      {"D0", "ST=0000", true, true, std::string("         PCI bus Link Down\n") + kAdvice},
      {"03", "ST=0001", true, true, kAdvice},
      {"03", "ST=0000", false, true, kAdvice},
      {"03", "ST=0000", true, false, kAdvice},
  };
  // Both units have codes that the rule tables name, so a missed early return would show up as
  // extra lines.
  addUnit("V3SP01Z2", "EIA30A.5 scalar unit");
  addUnit("VLLLLS3", "EIL note");
  for (const Case& c : cases) {
    event.errorCode = c.errorCode;
    event.status = c.status;
    event.causeFound = c.causeFound;
    event.dumpsRead = c.dumps;
    EXPECT_EQ(console(), c.expected) << c.errorCode << " " << c.status;
  }
}

TEST_F(NotesFixture, HeartbeatSyslogMessages) {
  event.errorCode = "d3";
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "HeartBeat Failure",
                            "There may be a problem on the power supply or the PCI bus.",
                            "Please check LED.",
                        }));
}

TEST_F(NotesFixture, InitCategoryAddsAdviceAndGoesOn) {
  // The code stays "03", so there is no initialisation note, only what the category adds: an empty
  // line and the advice, after which the unit notes go on.
  event.category = "ERR_INIT";
  addUnit("V3SP01Z2", "EIA30A.5 scalar unit");
  EXPECT_EQ(console(), std::string("\n") + kAdvice +
                           "         CORE03 Scalar Processor failure\n"
                           "          EIA30A.5 scalar unit\n"
                           "\n");
}

// ---- first-event check -------------------------------------------------------

TEST(FollowUpEventTest, FirstEventBitsByCommonBlock) {
  struct Case {
    const char* errorCode;
    ErrorBitList bits;
    bool followUp;
  };
  // Code 1a needs bit 22 at 0x80500308, and bit 21 does not do. Code 3f needs two bits, 51 at
  // 0x80500308 and 63 at 0x80500310, so having just the first makes it a follow-up. The rows for
  // 45 and dd list their bits in opposite orders, since the order must not matter. The last rows,
  // from 03 on, are codes or texts for which no first-event rule applies, and they expect false
  // even with no bits at all.
  const Case cases[] = {
      {"1a", {}, true},
      {"1a", {{0x80500308, 22}}, false},
      {"1A", {{0x80500308, 21}}, true},
      {"29", {{0x80500308, 37}}, false},
      {"30", {{0x80500310, 48}}, true},
      {"3f", {{0x80500308, 51}, {0x80500310, 63}}, false},
      {"3F", {{0x80500308, 51}}, true},
      {"45", {{0x80500310, 45}, {0x80500308, 52}}, false},
      {"dd", {{0x80500308, 52}, {0x80500310, 45}}, false},
      {"d8", {{0x80500308, 52}, {0x80500310, 41}}, true},
      {"03", {}, false},  // a core: not a common block
      {"17", {}, false},
      {"2a", {}, false},
      {"46", {}, false},
      {"ff", {}, false},
      {"1", {}, false},
      {"1a ", {}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isFollowUpEvent(c.errorCode, c.bits), c.followUp) << c.errorCode;
  }
}

TEST_F(NotesFixture, NotFirstEventNoteOnConsoleWhenCodesWereBuilt) {
  event.errorCode = "1a";
  event.category = "ERR_CCMN";
  // No error bits are set, so code 1a counts as a follow-up. The note stands without an empty line
  // after it, as no unit failure was noted.
  EXPECT_EQ(console(), "         (Not 1st event.)\n");

  // Secondary codes alone are enough for the check to run.
  event.primaryCodeCount = 0;
  event.secondaryCodeCount = 2;
  EXPECT_EQ(console(), "         (Not 1st event.)\n");

  // With neither kind of code built the check is skipped, although the bits are still missing.
  event.secondaryCodeCount = 0;
  EXPECT_EQ(console(), "");

  // The count is set again so that the note does exist; the empty list then shows that the system
  // log leaves it out, not that it was never made.
  event.primaryCodeCount = 1;
  EXPECT_TRUE(messages().empty());
}

// ---- unit, environment, parity and correctable notes ------------------------

TEST_F(NotesFixture, UnitNotesInListOrderSkipUnitsWithoutNoteOrRow) {
  addUnit("VMC03Z23", "EIM0 memory note");
  addUnit("VMC03Z5", "EIM0 controller note");
  addUnit("V3SP01Z2", "");                       // empty note
  addUnit("V4SP01Z2", "not_disp_note extra");    // note not to display
  addUnit("XYZ", "note of an unknown code");     // no row
  // Two units pass and three are skipped, each for a different reason. One empty line closes the
  // whole group, not one per unit.
  EXPECT_EQ(console(),
            "         Main Memory0 failure\n"
            "          EIM0 memory note\n"
            "         Main Memory0 Controller failure\n"
            "          EIM0 controller note\n"
            "\n");
  // The headlines remain and the units' own note texts are dropped.
  EXPECT_EQ(messages(), (std::vector<std::string>{"Main Memory0 failure", "Main Memory0 Controller failure"}));
}

// An event without findings must not leave a stray empty line either.
TEST_F(NotesFixture, CardAloneGivesNoNotes) { EXPECT_EQ(console(), ""); }

TEST_F(NotesFixture, EnvironmentNotesOnlyWithEnvironmentErrorFlag) {
  addUnit("VDGENVEZ5", "ENVERR.5 chip sensor");
  // Without a flag the environment table is not consulted, so the unit alone gives nothing.
  EXPECT_EQ(console(), "");
  flags.envErr5 = true;
  EXPECT_EQ(console(),
            "         Environmental failure(Chip sensor detection)\n"
            "          ENVERR.5 chip sensor\n"
            "\n");
}

TEST_F(NotesFixture, ParityLinesForCoresWithCoreNoteAndParityBit) {
  // Cores 3 and 17 have a flag and a parity bit, one through eia5 and the other through eia4.
  // Cores 14 and 0 have just one half each and must stay out.
  flags.eia5[3] = true;
  parity[3] = true;
  flags.eia4[17] = true;
  parity[17] = true;
  flags.eia4[14] = true;  // no parity bit
  parity[0] = true;       // no core note
  EXPECT_EQ(console(),
            "          AVSDEP_EVL_Parity_Error[CORE#3]\n"
            "          AVSDEP_EVL_Parity_Error[CORE#17]\n");
  // Parity notes belong to the console form alone.
  EXPECT_TRUE(messages().empty());
}

TEST_F(NotesFixture, CorrectableNotesFollowWithTheirOwnEmptyLine) {
  event.category = "CRCT_LLC";
  event.errorCode = "63";
  addUnit("VLLLLS3", "EIL3 correctable");
  addUnit("AT1MMSBEZ9", "AT1 memory");
  // No unit failure precedes these notes, so the single empty line is the one that closes the
  // correctable group.
  EXPECT_EQ(console(),
            "         Last Level Cache03 Correctable Error\n"
            "          EIL3 correctable\n"
            "         Main Memory5 Correctable Error\n"
            "          AT1 memory\n"
            "\n");
}

// All steps of one event in their order: unit failure, environment failure,
// parity, sensor alert, the failure notes' empty line, correctable errors.
TEST_F(NotesFixture, StepsInTheirOrder) {
  event.errorCode = "49";
  event.category = "ERR_ENVE";
  // The environment unit is added before the scalar unit, yet is expected after it: the order of
  // the rule tables comes before the order of the list.
  addUnit("VDGENVEZ4", "ENVERR.4 environment");
  addUnit("V3SP01Z2", "EIA30A.5 scalar unit");
  addUnit("VDGENVWZ2", "ENVWAN.2 warning");
  flags.envErr4 = true;
  flags.eia5[3] = true;
  parity[3] = true;
  // The log data line shows these two words in this order, each split into two groups of eight.
  setRegister(0, "805080F0", "000000000000008B");
  setRegister(1, "805080F8", "145A400000000000");
  // The empty line before "(Log data :" comes with the sensor alert. The one after the temperature
  // closes the failure notes, and the last one closes the correctable errors.
  EXPECT_EQ(console(),
            "         CORE03 Scalar Processor failure\n"
            "          EIA30A.5 scalar unit\n"
            "         Environmental failure\n"
            "          ENVERR.4 environment\n"
            "          AVSDEP_EVL_Parity_Error[CORE#3]\n"
            "\n"
            "          (Log data : 00000000 0000008B 145A4000 00000000)\n"
            "          ADT7462 ALERT\n"
            "          ADT7462 ALERT\n"
            "          Diode#0 Temp. : 26.25 deg\n"
            "\n"
            "         Environmental warning(Level-2)\n"
            "          ENVWAN.2 warning\n"
            "\n");
  // Against the console text, the parity line, the three unit note texts and the empty lines are
  // gone, while the order is unchanged.
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "CORE03 Scalar Processor failure",
                            "Environmental failure",
                            "(Log data : 00000000 0000008B 145A4000 00000000)",
                            "ADT7462 ALERT",
                            "ADT7462 ALERT",
                            "Diode#0 Temp. : 26.25 deg",
                            "Environmental warning(Level-2)",
                        }));
}

}  // namespace
}  // namespace krlog::analysis
