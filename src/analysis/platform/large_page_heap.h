#pragma once

namespace krlog::analysis {

// Moves the process's heap onto 2 MiB pages, to be called first thing in main.
//
// A full-size event leaves tens of thousands of small blocks on the heap
// (report lines, suspect texts, FRU rows), and every fresh 4 KiB page costs a
// page fault when first written; on a virtual machine such a fault costs some
// 15 us, which added up to a tenth of the whole run. The heap is therefore
// grown in one 64 MiB step, advised for 2 MiB pages and never handed back
// between steps; blocks up to 32 MiB come from it instead of mappings of their
// own. Untouched heap costs nothing but address space. Best effort: a system
// that refuses any of it keeps the usual heap. Address-sanitized builds keep
// their own allocator and are left alone.
void placeHeapOnLargePages();

}  // namespace krlog::analysis
