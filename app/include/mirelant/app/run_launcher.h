#pragma once
// Starts the runs a start button asks for: the tests before a run on the
// window thread (a refusal's message appears there and nothing starts), then
// each run on a new detached thread with an observer of its own. Finished runs
// are reported back to the window thread through a queued connection; runs
// may overlap.

#include <QObject>
#include <memory>
#include <vector>

#include "mirelant/app/window_host.h"
#include "mirelant/ops/request.h"

namespace mirelant::app {

class RunLauncher : public QObject {
  Q_OBJECT

 public:
  RunLauncher(std::shared_ptr<WindowHost> host, QObject* parent = nullptr);

  // Window thread. Returns how many runs were started.
  int Start(std::vector<ops::RunRequest> requests);

  // Runs started and not yet reported finished.
  int running() const { return running_; }

 signals:
  void RunningChanged(int running);
  void RunFinished(const mirelant::app::WorkerEnd& end);

 private:
  void OnWorkerFinished(const WorkerEnd& end);

  std::shared_ptr<WindowHost> host_;
  int running_ = 0;
};

}  // namespace mirelant::app
