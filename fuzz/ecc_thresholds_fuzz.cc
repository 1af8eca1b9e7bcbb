// The scan's threshold file: whatever the bytes, a refusal names the file
// and a line that exists, and a table that is taken holds only thresholds
// in range and reads back the same when written out.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ecc_record/scan/ecc_thresholds.h"

using namespace krlog::ecc_record;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string path = "/etc/opt/orv/kr3/kdm/ecc_thresholds.conf";
  ThresholdTable table;
  const Status status = parseThresholds(text, path, table);
  if (status.failed()) {
    const std::string& message = status.message().text;
    const std::string head = "Error: " + path + ":";
    if (!message.starts_with(head) || !message.ends_with("\n")) __builtin_trap();
    const std::size_t line = std::stoul(message.substr(head.size()));
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    if (line < 1 || line > lines) __builtin_trap();
    return 0;
  }
  for (const std::optional<Threshold>& threshold : table) {
    if (!threshold) continue;
    if (threshold->count < 1 || threshold->count > kMaxThresholdCount || threshold->windowSeconds < 1 ||
        threshold->windowSeconds > kMaxWindowDays * 86400u) {
      __builtin_trap();
    }
  }
  ThresholdTable again;
  if (parseThresholds(formatThresholds(table), path, again).failed() || again != table) __builtin_trap();
  return 0;
}
