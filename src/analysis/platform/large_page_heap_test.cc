#include "analysis/platform/large_page_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>


namespace krlog::analysis {
namespace {

// The VmFlags line of the mapping that holds `address`, from /proc/self/smaps.
[[maybe_unused]] std::string mappingFlags(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> start >> dash >> end && dash == '-' && line.find(':') > line.find(' ')) {
      inside = start <= at && at < end;
    } else if (inside && line.starts_with("VmFlags:")) {
      return line;
    }
  }
  return "";
}

// Blocks of a few megabytes, which would otherwise each get a mapping of
// their own with 4 KiB pages, come from the heap advised for 2 MiB pages.
TEST(LargePageHeapTest, LargeBlocksComeFromAnAdvisedHeap) {
#ifdef KRLOG_ADDRESS_SANITIZER
  GTEST_SKIP() << "address-sanitized builds keep their own allocator";
#else
  placeHeapOnLargePages();
  void* volatile block = std::malloc(std::size_t{4} << 20);
  ASSERT_NE(block, nullptr);
  std::memset(block, 1, std::size_t{4} << 20);
  // The block's first bytes may lie below the first whole 2 MiB page.
  const std::string flags = mappingFlags(static_cast<char*>(block) + (std::size_t{4} << 20) - 1);
  std::free(block);
  EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
#endif
}

}  // namespace
}  // namespace krlog::analysis
