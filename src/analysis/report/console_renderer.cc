#include "analysis/report/renderer.h"

#include <string>

namespace krlog::analysis {

namespace {
constexpr std::string_view kContinuationIndent = "        ";
}  // namespace

OutputLines ConsoleRenderer::message(const RunMessage& message) const {
  OutputLines lines;
  bool first = true;
  for (std::string_view text : messageText(message.kind).lines) {
    std::string line(first ? std::string_view() : kContinuationIndent);
    line.append(text);
    if (first) line.append(message.detail);
    line.push_back('\n');
    lines.push_back({Channel::standardError, std::move(line)});
    first = false;
  }
  return lines;
}

}  // namespace krlog::analysis
