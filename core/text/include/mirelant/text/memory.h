#pragma once
// Memory hints for the large buffers of a run.

#include <atomic>
#include <cstddef>
#include <thread>

namespace mirelant {

// Asks the kernel to back a large, not yet touched buffer with huge pages, so
// that random access over it misses the TLB far less. A hint only: harmless
// where huge pages are off or the platform has none. Call it before the
// buffer is first written.
void AdviseHugePages(const void* data, std::size_t bytes);

// Writes a byte (0) into every 4 KB page of the bytes at data, its last page
// included, so that the system backs each page before the caller's next use:
// for memory that a read will overwrite.
void TouchEveryPage(char* data, std::size_t bytes);

// Fresh memory that reads are about to fill front to back. On Windows, which
// gives ordinary accounts no large pages, each 4 KB page of fresh memory
// faults when first touched, and a read into it takes the faults one after
// the other: for a buffer of many megabytes a thread of its own touches the
// pages ahead of the reads (it writes a byte into each, which the reads
// overwrite), so that the faults and the copying go on at once. Elsewhere
// nothing is done: the kernel's own copy faults in huge pages.
class PagesAhead {
 public:
  PagesAhead(char* data, std::size_t bytes);
  // Ends the thread, whether or not it reached the end.
  ~PagesAhead();
  PagesAhead(const PagesAhead&) = delete;
  PagesAhead& operator=(const PagesAhead&) = delete;

  // Returns once the first end bytes may be read into.
  void Await(std::size_t end) const;

 private:
  void Touch(char* data, std::size_t bytes);

  std::atomic<std::size_t> ready_{0};  // bytes from the start no longer touched
  std::atomic<bool> stop_{false};
  std::thread toucher_;
};

}  // namespace mirelant
