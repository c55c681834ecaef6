#include "mirelant/app/run_launcher.h"

#include <utility>

#include "mirelant/ops/catalogue.h"

namespace mirelant::app {

RunLauncher::RunLauncher(std::shared_ptr<WindowHost> host, QObject* parent)
    : QObject(parent), host_(std::move(host)) {
  connect(host_.get(), &WindowHost::WorkerFinished, this, &RunLauncher::OnWorkerFinished,
          Qt::QueuedConnection);
}

int RunLauncher::Start(std::vector<ops::RunRequest> requests) {
  for (const ops::RunRequest& request : requests) {
    if (const std::optional<std::string_view> refusal = ops::RefusalOf(request)) {
      host_->ShowMessage(*refusal);
      return 0;
    }
  }
  // Each observer keeps the host alive until its run ends; nothing joins the
  // threads. Finished runs come back through a queued connection, so none is
  // counted off before the count below includes it.
  for (ops::RunRequest& request : requests) {
    std::shared_ptr<WindowRun> observer = host_->NewRun(request.operation, request.live);
    ops::StartRun(std::move(request), std::move(observer));
  }
  const int started = static_cast<int>(requests.size());
  running_ += started;
  if (started > 0) emit RunningChanged(running_);
  return started;
}

void RunLauncher::OnWorkerFinished(const WorkerEnd& end) {
  --running_;
  emit RunningChanged(running_);
  emit RunFinished(end);
}

}  // namespace mirelant::app
