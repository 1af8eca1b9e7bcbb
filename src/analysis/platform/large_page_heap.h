#pragma once

// AddressSanitizer replaces the allocator: in such builds the heap is left
// as it is.
#if defined(__SANITIZE_ADDRESS__)
#define KRLOG_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRLOG_ADDRESS_SANITIZER 1
#endif
#endif

namespace krlog::analysis {

// Moves the process's heap onto 2 MiB pages, to be called first thing in main.
//
// A full-size event fills tens of megabytes (the definition table and its
// index, the error bits, report lines, suspect texts, FRU rows), and every
// fresh 4 KiB page costs a page fault when first written; on a virtual
// machine such a fault costs some 15 us, which added up to a tenth of the
// whole run. The heap is therefore grown in one 64 MiB step, advised for 2 MiB
// pages and never handed back between steps; blocks up to 32 MiB come from it
// instead of mappings of their own, and a block freed is used again without a
// fresh fault. Untouched heap costs nothing but address space. Best effort: a
// system that refuses any of it keeps the usual heap. Address-sanitized builds
// keep their own allocator and are left alone.
void placeHeapOnLargePages();

}  // namespace krlog::analysis
