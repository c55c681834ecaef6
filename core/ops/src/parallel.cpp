#include "parallel.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>

#include "mirelant/text/lines.h"

namespace mirelant::ops::detail {

unsigned CoreCount() { return std::max(1u, std::thread::hardware_concurrency()); }

void RunInParallel(unsigned count, const std::function<void(unsigned)>& body) {
  std::exception_ptr first_error;
  std::mutex error_mutex;
  const auto guarded = [&](unsigned i) {
    try {
      body(i);
    } catch (...) {
      std::lock_guard lock(error_mutex);
      if (!first_error) first_error = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(count > 0 ? count - 1 : 0);
  try {
    for (unsigned i = 1; i < count; ++i) threads.emplace_back(guarded, i);
  } catch (...) {  // no thread to be had: the rest runs here
    for (unsigned i = static_cast<unsigned>(threads.size()) + 1; i < count; ++i) guarded(i);
  }
  if (count > 0) guarded(0);
  for (std::thread& t : threads) t.join();
  if (first_error) std::rethrow_exception(first_error);
}

std::vector<std::size_t> CutAtLines(TextView text, unsigned parts, const TextFormat& format) {
  parts = std::max(1u, parts);
  std::vector<std::size_t> cuts(parts + 1, text.size());
  cuts[0] = 0;
  for (unsigned i = 1; i < parts; ++i) {
    const std::size_t at = LineStartAtOrAfter(text, text.size() / parts * i, format);
    cuts[i] = std::max(cuts[i - 1], at);
  }
  return cuts;
}

std::vector<std::size_t> CutWave(TextView text, std::size_t begin, std::size_t block_bytes,
                                 unsigned blocks, const TextFormat& format) {
  std::vector<std::size_t> cuts{begin};
  const std::size_t step = std::max<std::size_t>(block_bytes, 1);
  while (cuts.size() <= blocks && cuts.back() < text.size()) {
    cuts.push_back(LineStartAtOrAfter(text, std::min(text.size(), cuts.back() + step), format));
  }
  return cuts;
}

}  // namespace mirelant::ops::detail
