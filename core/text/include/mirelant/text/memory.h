#pragma once
// Memory hints for the large buffers of a run.

#include <cstddef>

namespace mirelant {

// Asks the kernel to back a large, not yet touched buffer with huge pages, so
// that random access over it misses the TLB far less. A hint only: harmless
// where huge pages are off or the platform has none. Call it before the
// buffer is first written.
void AdviseHugePages(const void* data, std::size_t bytes);

// Readies fresh memory that one read is about to fill whole, and may write
// into it (the read overwrites every byte). On Windows, which gives ordinary
// accounts no large pages, each 4 KB page of fresh memory faults when first
// touched: the pages of a buffer of many megabytes are touched by two threads
// at once, where the read would fault them in one after the other. Elsewhere
// nothing is done: the kernel's own copy faults in huge pages.
void ReadyForRead(char* data, std::size_t bytes);

}  // namespace mirelant
