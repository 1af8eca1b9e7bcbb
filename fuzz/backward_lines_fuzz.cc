// The viewer reads a CSV log from its last line to its first, a block at a
// time. Over any content and block size, the lines it hands out are the
// file's lines in reverse order. The file lives in memory (memfd).

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ecc_summary/backward_line_reader.h"

using namespace krlog::ecc_summary;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t blockSize = 1 + data[0] % 32;
  std::string_view content(reinterpret_cast<const char*>(data + 1), size - 1);

  krlog::UniqueFd fd(memfd_create("log", MFD_CLOEXEC));
  if (!fd.valid()) return 0;
  if (::write(fd.get(), content.data(), content.size()) != static_cast<ssize_t>(content.size())) return 0;

  // The lines forwards: a last line without its newline counts whole.
  std::vector<std::string_view> expected;
  for (std::string_view rest = content; !rest.empty();) {
    std::size_t newline = rest.find('\n');
    expected.push_back(rest.substr(0, newline));
    rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
  }

  BackwardLineReader reader(std::move(fd), static_cast<off_t>(content.size()), blockSize);
  std::string_view line;
  std::size_t index = expected.size();
  while (reader.next(line)) {
    if (index == 0 || line != expected[index - 1]) __builtin_trap();
    --index;
  }
  if (index != 0 || reader.failed()) __builtin_trap();
  return 0;
}
