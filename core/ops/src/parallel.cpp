#include "parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>

#include "mirelant/text/lines.h"

namespace mirelant::ops::detail {

unsigned CoreCount() { return std::max(1u, std::thread::hardware_concurrency()); }

// The threads that run bodies 1 to count - 1 of one thread's RunInParallel
// calls, kept from one call to the next: the operations work in waves of
// blocks, a call each, and starting a thread costs far more than a wave's
// work on some systems (0.7 ms under Wine, against 0.04 ms on Linux). They
// wait between calls and end with their ParallelThreads.
class Helpers {
 public:
  Helpers() = default;
  Helpers(const Helpers&) = delete;
  Helpers& operator=(const Helpers&) = delete;
  ~Helpers() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // Runs body(0) here and body(1) to body(count - 1) on helpers (here too,
  // those no thread could be started for), and returns once all have ended.
  // body must not throw.
  void Run(unsigned count, const std::function<void(unsigned)>& body) {
    while (threads_.size() + 1 < count) {
      try {
        threads_.emplace_back(
            [this, index = static_cast<unsigned>(threads_.size()) + 1] { Serve(index); });
      } catch (...) {
        break;
      }
    }
    const auto helped = std::min<unsigned>(count, static_cast<unsigned>(threads_.size()) + 1);
    {
      std::lock_guard lock(mutex_);
      body_ = &body;
      helped_ = helped;
      pending_ = helped - 1;
      ++call_;
    }
    work_.notify_all();
    body(0);
    for (unsigned i = helped; i < count; ++i) body(i);
    AwhileUntil([this] { return pending_.load(std::memory_order_acquire) == 0; });
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
  }

 private:
  // Asks ready() again and again for a short while (yielding the core each
  // time) before a thread goes to sleep on a condition: the blocks of a wave
  // end at about the same time, and the next wave follows within a
  // millisecond or so, where waking a sleeping thread takes 20 microseconds on
  // Linux and over 100 under Wine.
  template <typename Ready>
  static void AwhileUntil(const Ready& ready) {
    constexpr int kTries = 2000;
    for (int i = 0; i < kTries && !ready(); ++i) std::this_thread::yield();
  }

  void Serve(unsigned index) {
    std::uint64_t served = 0;
    for (;;) {
      AwhileUntil([&] {
        return call_.load(std::memory_order_acquire) != served ||
               stop_.load(std::memory_order_acquire);
      });
      std::unique_lock lock(mutex_);
      work_.wait(lock, [&] { return stop_ || call_ != served; });
      if (stop_) return;
      served = call_;
      if (index >= helped_) continue;
      const std::function<void(unsigned)>* body = body_;
      lock.unlock();
      (*body)(index);
      lock.lock();
      if (--pending_ == 0) done_.notify_one();
    }
  }

  std::vector<std::thread> threads_;  // thread i - 1 runs body(i)
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  // Written under mutex_; the atomic ones are also read without it while a
  // thread waits awhile.
  const std::function<void(unsigned)>* body_ = nullptr;
  unsigned helped_ = 0;  // bodies 1 to helped_ - 1 go to threads in this call
  std::atomic<unsigned> pending_ = 0;
  std::atomic<std::uint64_t> call_ = 0;
  std::atomic<bool> stop_ = false;
};

namespace {

constinit thread_local Helpers* t_helpers = nullptr;  // the thread's ParallelThreads'

}  // namespace

ParallelThreads::ParallelThreads() {
  if (t_helpers != nullptr) return;
  helpers_ = std::make_unique<Helpers>();
  t_helpers = helpers_.get();
}

ParallelThreads::~ParallelThreads() {
  if (helpers_ != nullptr) t_helpers = nullptr;
}

void RunInParallel(unsigned count, const std::function<void(unsigned)>& body) {
  std::exception_ptr first_error;
  std::mutex error_mutex;
  const std::function<void(unsigned)> guarded = [&](unsigned i) {
    try {
      body(i);
    } catch (...) {
      std::lock_guard lock(error_mutex);
      if (!first_error) first_error = std::current_exception();
    }
  };
  if (count > 1 && t_helpers != nullptr) {
    t_helpers->Run(count, guarded);
  } else if (count > 1) {
    Helpers once;
    once.Run(count, guarded);
  } else if (count == 1) {
    guarded(0);
  }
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
