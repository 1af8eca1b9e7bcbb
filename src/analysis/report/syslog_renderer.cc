#include "analysis/report/renderer.h"

#include <string>

namespace krlog::analysis {

namespace {

// "LOG_NO.", the number, ": " and the text: how every system-log line of a
// run begins.
std::string filedUnder(std::string_view logNumber, std::string_view text) {
  std::string line = "LOG_NO.";
  line.append(logNumber).append(": ").append(text);
  return line;
}

}  // namespace

OutputLines SyslogRenderer::message(const RunMessage& message) const {
  const MessageText& text = messageText(message.kind);
  if (text.alwaysStandardError) return ConsoleRenderer().message(message);
  OutputLines lines;
  bool first = true;
  for (std::string_view line : text.lines) {
    std::string filed = filedUnder(message.logNumber, line);
    if (first) filed.append(message.detail);
    lines.push_back({Channel::systemLog, std::move(filed)});
    first = false;
  }
  return lines;
}

}  // namespace krlog::analysis
