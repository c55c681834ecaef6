// The front ends' way into the core: the tests before a run, the run on the
// calling thread, and a run on a thread of its own.
#include <thread>
#include <utility>

#include "mirelant/ops/catalogue.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/random.h"
#include "parallel.h"

namespace mirelant::ops {

std::optional<std::string_view> RefusalOf(const RunRequest& request) {
  const OperationInfo& info = InfoOf(request.operation);
  if (!info.positionals.empty() &&
      (request.input_path.empty() || request.input_path == texts::kPathHint)) {
    return texts::kNeedPath;
  }
  return info.refusal != nullptr ? info.refusal(request) : std::nullopt;
}

RunOutcome RunOperation(const RunRequest& request, RunObserver& observer) {
  const detail::ParallelThreads threads;  // for the run's waves of blocks
  std::optional<ScopedThreadTick> tick;
  if (request.seed) tick.emplace(*request.seed);
  const RunOutcome outcome = InfoOf(request.operation).run(request, observer);
  if (outcome != RunOutcome::kDone && observer.StopRequested()) {
    observer.SetStatus(texts::kStoppedStatus);
    return outcome;
  }
  switch (outcome) {
    case RunOutcome::kStopped:
      observer.SetStatus(texts::kFailedStatus);
      break;
    case RunOutcome::kNoLines:
      observer.SetStatus(texts::kNoLinesStatus);
      break;
    case RunOutcome::kDone:
    case RunOutcome::kCancelled:
      break;
  }
  return outcome;
}

void StartRun(RunRequest request, std::shared_ptr<RunObserver> observer) {
  std::thread([request = std::move(request), observer = std::move(observer)] {
    observer->Finished(RunOperation(request, *observer));
  }).detach();
}

}  // namespace mirelant::ops
