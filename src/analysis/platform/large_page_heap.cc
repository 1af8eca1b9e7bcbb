#include "analysis/platform/large_page_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace krlog::analysis {

namespace {
constexpr std::size_t kHeapStep = std::size_t{64} << 20;
constexpr std::size_t kLargestHeapBlock = std::size_t{32} << 20;  // the most the C library allows
constexpr std::size_t kLargePage = std::size_t{2} << 20;
// Taken beyond what the heap's free top holds, so that the heap grows by a
// whole step now.
constexpr std::size_t kGrowingBlock = std::size_t{1} << 20;
}  // namespace

void placeHeapOnLargePages() {
#ifndef KRLOG_ADDRESS_SANITIZER
  if (mallopt(M_TOP_PAD, static_cast<int>(kHeapStep)) == 0) return;
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kHeapStep));
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock));
  mallopt(M_ARENA_MAX, 1);

  const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // volatile: the block must really be taken
  void* volatile growing = std::malloc(mallinfo2().keepcost + kGrowingBlock);
  const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t first = (before + kLargePage - 1) & ~(kLargePage - 1);
  if (after > first) static_cast<void>(madvise(reinterpret_cast<void*>(first), after - first, MADV_HUGEPAGE));
  std::free(growing);
#endif
}

}  // namespace krlog::analysis
