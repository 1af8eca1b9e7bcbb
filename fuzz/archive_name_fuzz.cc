// Archive names: the pattern built from the summary's event time and log
// number must compile for any text (both are escaped), an archive name is
// matched against it, and the name less its ending is taken apart at "_".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/acquisition/event_archive.h"
#include "analysis/platform/archive_stream.h"
#include "analysis/platform/pattern_match.h"

using namespace krlog::analysis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Three texts separated by NUL bytes: event time, log number, archive name.
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto take = [&input]() {
    std::size_t end = input.find('\0');
    std::string_view part = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return std::string(part);
  };
  const std::string eventTime = take();
  const std::string logNumber = take();
  const std::string archiveName = take();

  const std::string pattern = buildArchivePattern(eventTime, logNumber);
  const int matched = matchPattern(archiveName, pattern);
  // The escaped pattern always compiles.
  if (matched == kPatternDoesNotCompile) __builtin_trap();
  const std::string stem = archiveName.substr(0, archiveName.size() - std::min<std::size_t>(archiveName.size(), 5));
  (void)splitArchiveStem(stem);
  (void)decompressionLetter(archiveName);
  // An escaped text matches itself and only itself.
  const std::string literal = "^" + escapeExtendedRegex(archiveName) + "$";
  if (archiveName.find('\0') == std::string::npos && archiveName.find('\n') == std::string::npos &&
      matchPattern(archiveName, literal) != 0) {
    __builtin_trap();
  }
  return 0;
}
