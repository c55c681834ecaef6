/*
 * Times runs on the steady clock in whole seconds, names the three phases, and holds the output
 * line limit, which tests may override through a shared atomic.
 */
#include "mirelant/ops/runner.h"

#include <atomic>
#include <chrono>

#include "mirelant/ops/settings.h"

namespace mirelant::ops {

std::int64_t ElapsedSeconds(std::int64_t start_ms, std::int64_t end_ms) {
  // Whole seconds cut toward zero, so 2999 ms gives 2.
  return static_cast<std::int64_t>(static_cast<double>(end_ms - start_ms) / 1000.0);
}

std::int64_t MonotonicMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The prefix, then the whole seconds from start_ms to now, then the seconds word.
std::string ClosingStatus(std::string_view prefix, std::int64_t start_ms) {
  std::string status(prefix);
  status += std::to_string(ElapsedSeconds(start_ms, MonotonicMilliseconds()));
  status += texts::kSeconds;
  return status;
}

std::string_view PhaseName(Phase phase) {
  switch (phase) {
    case Phase::kRead:
      return texts::kPhaseRead;
    case Phase::kWork:
      return texts::kPhaseWork;
    case Phase::kWrite:
      return texts::kPhaseWrite;
  }
  return {};
}

namespace {
std::atomic<std::int64_t> g_line_limit_for_tests{0};
}  // namespace

// A test limit above zero wins, while zero or a negative value falls back to kOutputLineLimit.
std::int64_t OutputLineLimit() {
  const std::int64_t for_tests = g_line_limit_for_tests.load(std::memory_order_relaxed);
  return for_tests > 0 ? for_tests : kOutputLineLimit;
}

void SetOutputLineLimitForTests(std::int64_t limit) {
  g_line_limit_for_tests.store(limit, std::memory_order_relaxed);
}

std::string texts::LinesCutMessage() {
  const std::string limit = std::to_string(kOutputLineLimit);
  // The message always names kOutputLineLimit, even while a test limit is set.
  return "结果超过" + limit + "行，只保存了前" + limit + "行";
}

}  // namespace mirelant::ops
