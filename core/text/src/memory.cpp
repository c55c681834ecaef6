#include "mirelant/text/memory.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#if defined(__linux__)
#include <sys/mman.h>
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

PagesAhead::PagesAhead(char* data, std::size_t bytes) {
#if defined(_WIN32)
  // Below this a thread costs about what it saves (starting one takes most of
  // a millisecond under Wine).
  constexpr std::size_t kFromBytes = std::size_t{16} << 20;
  if (bytes >= kFromBytes && std::thread::hardware_concurrency() >= 2) {
    try {
      toucher_ = std::thread([this, data, bytes] { Touch(data, bytes); });
      return;
    } catch (const std::system_error&) {
      // No thread to be had: the reads fault the pages in themselves.
    }
  }
#else
  (void)data;
#endif
  ready_.store(bytes, std::memory_order_relaxed);
}

PagesAhead::~PagesAhead() {
  stop_.store(true, std::memory_order_relaxed);
  if (toucher_.joinable()) toucher_.join();
}

void PagesAhead::Await(std::size_t end) const {
  while (ready_.load(std::memory_order_acquire) < end) std::this_thread::yield();
}

void TouchEveryPage(char* data, std::size_t bytes) {
  constexpr std::size_t kPage = 4096;
  if (bytes == 0) return;
  auto* const pages = static_cast<volatile char*>(data);
  for (std::size_t at = 0; at < bytes; at += kPage) pages[at] = 0;
  pages[bytes - 1] = 0;  // the last page, where data starts inside a page
}

void PagesAhead::Touch(char* data, std::size_t bytes) {
  constexpr std::size_t kStep = std::size_t{1} << 20;  // told ready a megabyte at a time
  for (std::size_t from = 0; from < bytes && !stop_.load(std::memory_order_relaxed);) {
    const std::size_t to = std::min(bytes, from + kStep);
    TouchEveryPage(data + from, to - from);
    ready_.store(to, std::memory_order_release);
    from = to;
  }
}

}  // namespace mirelant
