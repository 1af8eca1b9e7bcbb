#include "analysis/report/syslog_output.h"

#include <gtest/gtest.h>

namespace krlog::analysis {
namespace {

AnalysisState stateOf(const char* logNumber, const char* cardNumber) {
  AnalysisState state;
  state.outputMode = OutputMode::syslog;
  state.logNumber = logNumber;
  state.summary.cardNumber = cardNumber;
  return state;
}

TEST(SendReportMessage, PrefixesLogAndCardNumberAndKeepsTheTextAsItIs) {
  const AnalysisState state = stateOf("00042", "1");
  OutputLines out;
  sendReportMessage(state, "ERROR CORE [0A]", out);
  sendReportMessage(state, "100% %s %n", out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].channel, Channel::systemLog);
  EXPECT_EQ(out[0].text, "LOG_NO.00042: KR1: ERROR CORE [0A]");
  EXPECT_EQ(out[1].text, "LOG_NO.00042: KR1: 100% %s %n");
}

TEST(CardLineText, JoinsTheThreePartsAndLeavesEmptyOnesOut) {
  EXPECT_EQ(cardLineText({100, "KR", "0", "", "0", "0", ""}), "KR card: 0   serial no: 0   Bus ID: 0 ");
  EXPECT_EQ(cardLineText({100, "KR", "", "", "0000:3b:00.0", "", ""}), "      Bus ID: 0000:3b:00.0 ");
  EXPECT_EQ(cardLineText({100, "KR", std::string(40, 'N'), "", "b", "s", ""}),
            "KR card: " + std::string(28, 'N') + "   serial no: s   Bus ID: b ");
}

TEST(SendCardLines, SendsOneLinePerUnitWithAPositivePercent) {
  const AnalysisState state = stateOf("00007", "0");
  const SuspectList suspects = {{0, "V3SP", "core", "", "", "", "note"},
                                {100, "KR", "KR-Board-A", "", "0000:3b:00.0", "SN0001", "not_disp_note"}};
  OutputLines out;
  sendCardLines(state, suspects, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].text, "LOG_NO.00007: KR0: KR card: KR-Board-A   serial no: SN0001   Bus ID: 0000:3b:00.0 ");
}

}  // namespace
}  // namespace krlog::analysis
