#include "mirelant/ops/runner.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "mirelant/ops/catalogue.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/lines.h"

namespace mirelant::ops {

std::vector<Worker> PrepareOperation(Operation op, Host& host) { return InfoOf(op).prepare(host); }

RunOutcome RunWorker(const Worker& worker, Host& host) {
  const RunOutcome outcome = worker();
  switch (outcome) {
    case RunOutcome::kStopped:
      host.SetStatus(texts::kFailedStatus);
      break;
    case RunOutcome::kNoLines:
      host.SetStatus(texts::kNoLinesStatus);
      break;
    case RunOutcome::kDone:
    case RunOutcome::kCancelled:
      break;
  }
  return outcome;
}

int StartOperation(Operation op, Host& host, const OutcomeReport& report) {
  std::vector<Worker> workers = PrepareOperation(op, host);
  for (Worker& worker : workers) {
    std::thread([&host, report, work = std::move(worker)] {
      report(RunWorker(work, host));
    }).detach();
  }
  return static_cast<int>(workers.size());
}

bool CheckInputPath(Host& host) {
  const std::string path = host.InputPath();
  if (path.empty() || path == texts::kPathHint) {
    host.ShowMessage(texts::kNeedPath);
    return false;
  }
  return true;
}

std::int64_t ElapsedSeconds(std::int64_t start_ms, std::int64_t end_ms) {
  return static_cast<std::int64_t>(static_cast<double>(end_ms - start_ms) / 1000.0);
}

std::int64_t MonotonicMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string ClosingStatus(std::string_view prefix, std::int64_t start_ms) {
  std::string status(prefix);
  status += std::to_string(ElapsedSeconds(start_ms, MonotonicMilliseconds()));
  status += texts::kSeconds;
  return status;
}

namespace {
std::atomic<std::int64_t> g_line_limit_for_tests{0};
}  // namespace

std::int64_t OutputLineLimit() {
  const std::int64_t for_tests = g_line_limit_for_tests.load(std::memory_order_relaxed);
  if (for_tests > 0) return for_tests;
  return TextToInt(LineOfText(kOperationSettings, 1));
}

void SetOutputLineLimitForTests(std::int64_t limit) {
  g_line_limit_for_tests.store(limit, std::memory_order_relaxed);
}

}  // namespace mirelant::ops
