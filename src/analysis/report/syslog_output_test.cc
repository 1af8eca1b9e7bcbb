/*
 * Pins the exact text of system-log lines, including blanks left by empty fields and the cut of
 * long ones.
 */
#include "analysis/report/syslog_output.h"

#include <gtest/gtest.h>

namespace krlog::analysis {
namespace {

TEST(ReportMessageText, PrefixesLogAndCardNumberAndKeepsTheTextAsItIs) {
  EXPECT_EQ(reportMessageText("00042", "1", "ERROR CORE [0A]"), "LOG_NO.00042: KR1: ERROR CORE [0A]");
  // Percent sequences must come through unchanged, since the text is data and not a format.
  EXPECT_EQ(reportMessageText("00042", "1", "100% %s %n"), "LOG_NO.00042: KR1: 100% %s %n");
}

TEST(CardLineText, JoinsTheThreePartsAndLeavesEmptyOnesOut) {
  EXPECT_EQ(cardLineText({"KR", 100, "0", "0", "0"}), "KR card: 0   serial no: 0   Bus ID: 0 ");
  // Six blanks lead the line: the two three-blank separators outlive the parts they divided.
  EXPECT_EQ(cardLineText({"KR", 100, "", "", "0000:3b:00.0"}), "      Bus ID: 0000:3b:00.0 ");
  EXPECT_EQ(cardLineText({"KR", 100, std::string(40, 'N'), "s", "b"}),
            "KR card: " + std::string(28, 'N') + "   serial no: s   Bus ID: b ");
}

TEST(SendCardLines, SendsOneLinePerUnit) {
  const std::vector<ReportUnit> units = {{"KR", 100, "KR-Board-A", "SN0001", "0000:3b:00.0"}, {"KR", 5, "B", "", ""}};
  OutputLines out;
  sendCardLines("00007", "0", units, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].channel, Channel::systemLog);
  EXPECT_EQ(out[0].text, "LOG_NO.00007: KR0: KR card: KR-Board-A   serial no: SN0001   Bus ID: 0000:3b:00.0 ");
  // Seven blanks follow the name: two separators of three and the final one. The unit's low
  // percent does not keep it out.
  EXPECT_EQ(out[1].text, "LOG_NO.00007: KR0: KR card: B       ");
}

}  // namespace
}  // namespace krlog::analysis
