#include "analysis/report/renderer.h"

#include <gtest/gtest.h>

#include <string>

namespace krlog::analysis {
namespace {

// Every line joined, each marked with its channel: "E:" standard error, "S:"
// system log, "O:" standard output.
std::string transcript(const OutputLines& lines) {
  std::string text;
  for (const OutputLine& line : lines) {
    text += line.channel == Channel::standardError ? "E:" : line.channel == Channel::systemLog ? "S:" : "O:";
    text += line.text;
    if (line.channel == Channel::systemLog) text += '\n';
  }
  return text;
}

struct MessageCase {
  MessageKind kind;
  std::string console;
  std::string syslog;
};

TEST(RendererTest, EveryMessageInBothForms) {
  const std::string usage =
      "E:        (usage : /opt/orv/kr3/kdm/analysis/bin/krlog_analysis log_number [log_directory])\n";
  const MessageCase cases[] = {
      {MessageKind::wrongArguments, "E:Error : Wrong arguments.\nE:        Please check arguments.\n" + usage,
       "E:Error : Wrong arguments.\nE:        Please check arguments.\n" + usage},
      {MessageKind::summaryFileMissing,
       "E:Error : Not found log summary file in the log directory.\nE:        Please check arguments.\n" + usage,
       "E:Error : Not found log summary file in the log directory.\nE:        Please check arguments.\n" + usage},
      {MessageKind::logNumberMissing,
       "E:Error : Not found log number in the log summary file.\n"
       "E:        Please check log number.(log number:00000 - 99999)\n",
       "S:LOG_NO.00042: Error : Not found log number in the log summary file.\n"
       "S:LOG_NO.00042: Please check log number.(log number:00000 - 99999)\n"},
      {MessageKind::programFileOpen, "E:Error : Program file open error.\n",
       "S:LOG_NO.00042: Error : Program file open error.\n"},
      {MessageKind::logDirectoryOpen, "E:Error : Log data directory open error.\n",
       "S:LOG_NO.00042: Error : Log data directory open error.\n"},
      {MessageKind::archiveMissing,
       "E:Error : Not found log data file in the log directory.\n"
       "E:        Please check whether there is a log data file in the log directory.\n",
       "S:LOG_NO.00042: Error : Not found log data file in the log directory.\n"
       "S:LOG_NO.00042: Please check whether there is a log data file in the log directory.\n"},
      {MessageKind::fruTableOpen, "E:Error : Program file open error.\n",
       "S:LOG_NO.00042: Error : Program file open error.\n"},
      {MessageKind::patternInvalid, "", ""},
  };
  for (const MessageCase& c : cases) {
    const RunMessage message{c.kind, "00042", ""};
    EXPECT_EQ(transcript(ConsoleRenderer().message(message)), c.console) << static_cast<int>(c.kind);
    EXPECT_EQ(transcript(SyslogRenderer().message(message)), c.syslog) << static_cast<int>(c.kind);
  }
}

TEST(RendererTest, DetailEndsTheFirstLine) {
  const RunMessage message{MessageKind::archiveUnreadable, "7", "/var/log/x/a.tbz2"};
  EXPECT_EQ(transcript(ConsoleRenderer().message(message)), "E:Error : Log data file cannot be read: /var/log/x/a.tbz2\n");
  EXPECT_EQ(transcript(SyslogRenderer().message(message)),
            "S:LOG_NO.7: Error : Log data file cannot be read: /var/log/x/a.tbz2\n");
}

}  // namespace
}  // namespace krlog::analysis
