#include "mirelant/app/run_launcher.h"

#include <utility>

namespace mirelant::app {

RunLauncher::RunLauncher(std::shared_ptr<WindowHost> host, QObject* parent)
    : QObject(parent), host_(std::move(host)) {
  connect(host_.get(), &WindowHost::WorkerFinished, this, &RunLauncher::OnWorkerFinished,
          Qt::QueuedConnection);
}

int RunLauncher::Start(ops::Operation op) {
  // The report keeps the host alive until its worker ends; nothing joins it.
  // Finished workers come back through a queued connection, so none is counted
  // off before the count below includes it.
  const int started = ops::StartOperation(op, *host_, [host = host_, op](ops::RunOutcome outcome) {
    host->ReportFinished(op, outcome);
  });
  running_ += started;
  if (started > 0) emit RunningChanged(running_);
  return started;
}

void RunLauncher::OnWorkerFinished(ops::Operation op, ops::RunOutcome outcome) {
  --running_;
  emit RunningChanged(running_);
  emit RunFinished(op, outcome);
}

}  // namespace mirelant::app
