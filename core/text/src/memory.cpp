#include "mirelant/text/memory.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(_WIN32)
#include <system_error>
#include <thread>
#endif

namespace mirelant {

void AdviseHugePages(const void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  if (bytes < 2 * kHuge) return;
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHuge - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

#if defined(_WIN32)

namespace {

void TouchEveryPage(char* data, std::size_t bytes) {
  constexpr std::size_t kPage = 4096;
  auto* const bytes_at = static_cast<volatile char*>(data);
  for (std::size_t at = 0; at < bytes; at += kPage) bytes_at[at] = 0;
}

}  // namespace

void ReadyForRead(char* data, std::size_t bytes) {
  // Below this a thread costs about what it saves (starting one takes most of
  // a millisecond under Wine).
  constexpr std::size_t kFromBytes = std::size_t{16} << 20;
  if (bytes < kFromBytes || std::thread::hardware_concurrency() < 2) return;
  const std::size_t half = bytes / 2;
  try {
    std::thread other(TouchEveryPage, data + half, bytes - half);
    TouchEveryPage(data, half);
    other.join();
  } catch (const std::system_error&) {
    // No thread to be had: the read faults the pages in itself.
  }
}

#else

void ReadyForRead(char* data, std::size_t bytes) {
  (void)data;
  (void)bytes;
}

#endif

}  // namespace mirelant
