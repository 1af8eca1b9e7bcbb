#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <vector>

// AddressSanitizer checks only blocks that come from the allocator it
// replaces: in such builds every block comes from operator new.
#if defined(__SANITIZE_ADDRESS__)
#define KRLOG_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRLOG_ADDRESS_SANITIZER 1
#endif
#endif

namespace krlog::analysis {

// Allocator for the analyser's large tables and lists (definitions and their
// index, error bits, suspected units, report lines). A full-size event fills tens of megabytes at once, and every fresh
// 4 KiB page costs a page fault when first written; on a virtual machine that
// fault is expensive enough to outweigh the work done on the page. Blocks of
// 512 KiB and more therefore come from their own anonymous mapping, rounded up
// to whole 2 MiB pages and advised for them (one fault where 4 KiB pages take
// 512), and are unmapped when freed; smaller blocks come from operator new as
// usual.
template <typename T>
class HugePageAllocator {
 public:
  using value_type = T;

  HugePageAllocator() = default;
  template <typename U>
  HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > kMaxBytes / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kMappedBlockSize) return static_cast<T*>(::operator new(bytes));
    const std::size_t mapped = roundedUp(bytes);
    void* block = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    static_cast<void>(::madvise(block, mapped, MADV_HUGEPAGE));  // advice only
    return static_cast<T*>(block);
  }

  void deallocate(T* block, std::size_t count) noexcept {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kMappedBlockSize) {
      ::operator delete(block);
    } else {
      ::munmap(block, roundedUp(bytes));
    }
  }

  template <typename U>
  friend bool operator==(const HugePageAllocator&, const HugePageAllocator<U>&) noexcept {
    return true;
  }

 private:
  static constexpr std::size_t kHugePageSize = std::size_t{2} << 20;
#ifdef KRLOG_ADDRESS_SANITIZER
  static constexpr std::size_t kMappedBlockSize = ~std::size_t{0};
#else
  static constexpr std::size_t kMappedBlockSize = std::size_t{512} << 10;
#endif
  static constexpr std::size_t kMaxBytes = ~std::size_t{0} - kHugePageSize;

  static std::size_t roundedUp(std::size_t bytes) {
    return (bytes + kHugePageSize - 1) & ~(kHugePageSize - 1);
  }
};

// A vector that may grow to megabytes within one run.
template <typename T>
using LargeVector = std::vector<T, HugePageAllocator<T>>;

}  // namespace krlog::analysis
