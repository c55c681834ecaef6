/*
 * Connects worker runs to the window: each WindowRun made by NewRun sends status, input format,
 * progress and phases back through the host as signals, while dialogs are opened on the host's
 * thread and the caller waits for the answer. One mutex guards the stop round, the table of live
 * runs with their progress, the pending waits and the shut-down flag. StopRuns makes StopRequested
 * true for every run created before it, and Shutdown releases every wait with no answer. The host
 * must come from Create, since NewRun and WaitOnWindowThread use shared_from_this and
 * weak_from_this.
 */
#include "mirelant/app/window_host.h"
#include "mirelant/app/qt_text.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <utility>

namespace mirelant::app {

std::shared_ptr<WindowHost> WindowHost::Create(SaveFileDialog& save_dialog, DialogProvider& dialogs,
                                               QWidget* owner) {
  // The last owner may be a worker thread; the object itself belongs to the
  // window thread and is deleted there.
  return std::shared_ptr<WindowHost>(new WindowHost(save_dialog, dialogs, owner),
                                     [](WindowHost* host) {
                                       if (QThread::currentThread() == host->thread()) {
                                         delete host;
                                       } else {
                                         host->deleteLater();
                                       }
                                     });
}

WindowHost::WindowHost(SaveFileDialog& save_dialog, DialogProvider& dialogs, QWidget* owner)
    : save_dialog_(save_dialog), dialogs_(dialogs), owner_(owner) {}

// The round is read before the run is built, so a StopRuns from this point on stops the new run
// too, while runs created after it hold the new round.
std::shared_ptr<WindowRun> WindowHost::NewRun(ops::Operation op, ops::LiveForm live) {
  std::uint64_t round;
  std::shared_ptr<WindowRun> run;
  {
    std::lock_guard lock(mutex_);
    round = stop_round_;
  }
  // The run is built outside the lock and holds a shared pointer back to this host.
  run = std::make_shared<WindowRun>(shared_from_this(), op, round, std::move(live));
  std::lock_guard lock(mutex_);
  runs_[run.get()] = Progress();
  return run;
}

std::optional<ops::SaveAnswer> WindowHost::AskSavePath(const QString& folder) {
  // The choice is carried apart from the path: an abandoned dialog may answer
  // after this run stopped waiting.
  auto chose_utf8 = std::make_shared<std::atomic<bool>>(false);
  const std::optional<QString> path = WaitOnWindowThread(
      [this, chose_utf8, folder](std::function<void(std::optional<QString>)> done) {
        save_dialog_.Open(folder, [done, chose_utf8](std::optional<SaveChoice> choice) {
          if (choice) chose_utf8->store(choice->utf8);
          done(choice ? std::optional(choice->path) : std::nullopt);
        });
      });
  // Empty both when the dialog gave no choice and when the wait was abandoned.
  if (!path) return std::nullopt;
  // The encoding stays unset unless the dialog reported UTF-8.
  ops::SaveAnswer answer{PathBytes(*path), std::nullopt};
  if (chose_utf8->load()) answer.encoding = Encoding::kUtf8;
  return answer;
}

void WindowHost::ShowInputFormat(std::string_view path, const TextFormat& format) {
  if (shut_down()) return;
  emit InputFormatFound(QByteArray(path.data(), static_cast<qsizetype>(path.size())),
                        ToQString(FormatName(format)));
}

void WindowHost::ShowMessage(std::string_view message, std::string_view detail) {
  const QString text = ToQString(message);
  const QString reason = ToQString(detail);
  // On the window thread the message blocks the window, from a worker it does not; either way this
  // returns only once the dialog reports closing or the host shuts down.
  const bool block_window = OnWindowThread();
  WaitOnWindowThread(
      [this, text, reason, block_window](std::function<void(std::optional<QString>)> done) {
        dialogs_.OpenMessage(owner_, text, reason, block_window, [done] { done(QString()); });
      });
}

void WindowHost::SetStatus(std::string_view status) {
  if (shut_down()) return;
  emit StatusRequested(ToQString(status));
}

void WindowHost::ReportProgress(const WindowRun* run, const ops::Progress& progress) {
  std::lock_guard lock(mutex_);
  const auto it = runs_.find(run);
  // A run that has already finished is no longer in the table, so its late reports are dropped.
  if (it == runs_.end()) return;
  // A missing whole becomes -1, which UpdateProgressLocked counts as unknown.
  it->second = Progress{progress.whole.value_or(-1)};
  UpdateProgressLocked();
}

bool WindowHost::StopRequested(std::uint64_t round) const {
  std::lock_guard lock(mutex_);
  // Example: a run made at round 0 sees true once StopRuns raises the round to 1; a run made after
  // that holds round 1 and sees false.
  return round < stop_round_;
}

void WindowHost::StopRuns() {
  {
    std::lock_guard lock(mutex_);
    ++stop_round_;
  }
  dialogs_.CloseAll();
}

void WindowHost::ReportFinished(const WindowRun* run, WorkerEnd end) {
  {
    std::lock_guard lock(mutex_);
    runs_.erase(run);
    UpdateProgressLocked();
  }
  // The signal is sent after the lock is released.
  emit WorkerFinished(end);
}

// Must be called with mutex_ held. Example: runs at 0.25 and 0.75 plus one unknown give (0.25 +
// 0.75) / 2 * 1000 = 500; no runs, or none known, give -1. The signal goes out only when the value
// changes.
void WindowHost::UpdateProgressLocked() {
  // The mean of what the runs that know how far they are have done.
  double sum = 0;
  int known = 0;
  for (const auto& [run, progress] : runs_) {
    if (progress.whole < 0) continue;
    sum += progress.whole;
    ++known;
  }
  const int progress = known == 0 ? -1 : static_cast<int>(sum / known * 1000.0);
  if (progress == progress_) return;
  progress_ = progress;
  emit ProgressChanged(progress);
}

bool WindowHost::OnWindowThread() const { return QThread::currentThread() == thread(); }

std::optional<QString> WindowHost::WaitOnWindowThread(
    std::function<void(std::function<void(std::optional<QString>)>)> open) {
  // Each wait has its own Pending, so an answer reaches only the wait whose dialog gave it.
  auto pending = std::make_shared<Pending>();
  {
    std::lock_guard lock(mutex_);
    // Once shut down no dialog is opened and the caller gets no answer.
    if (shut_down_) return std::nullopt;
    pending_.insert(pending);
  }
  // A dialog may answer after this wait was abandoned, even after the host is gone.
  auto complete = [weak = weak_from_this(), pending](std::optional<QString> answer) {
    if (const std::shared_ptr<WindowHost> host = weak.lock()) {
      host->Complete(pending, std::move(answer));
    }
  };

  // The window thread must not block, so a nested event loop keeps the window running until the
  // answer's wake quits it.
  if (OnWindowThread()) {
    QEventLoop loop;
    {
      std::lock_guard lock(mutex_);
      pending->wake = [&loop] { loop.quit(); };
    }
    open(complete);
    bool done;
    {
      std::lock_guard lock(mutex_);
      // The answer may already have come during open, and quitting a loop that is not yet running
      // has no effect, so exec is skipped then.
      done = pending->done || shut_down_;
    }
    if (!done) loop.exec();
  } else {
    // From a worker the dialog is opened by a queued call on the host's thread, and the worker
    // sleeps on answered_ until Complete or Shutdown wakes it.
    QMetaObject::invokeMethod(
        this,
        [this, open = std::move(open), complete] {
          // After Shutdown() the worker has stopped waiting already.
          if (!shut_down()) open(complete);
        },
        Qt::QueuedConnection);
    std::unique_lock lock(mutex_);
    answered_.wait(lock, [&] { return pending->done || shut_down_; });
  }

  std::lock_guard lock(mutex_);
  // wake refers to the local loop, so it is cleared before the loop goes out of scope.
  pending->wake = nullptr;
  pending_.erase(pending);
  if (!pending->done) return std::nullopt;  // abandoned: the window is closing
  return pending->answer;
}

void WindowHost::Complete(const std::shared_ptr<Pending>& pending, std::optional<QString> answer) {
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    // Only the first answer counts; later ones are ignored.
    if (pending->done) return;
    pending->done = true;
    pending->answer = std::move(answer);
    wake = std::exchange(pending->wake, nullptr);
  }
  // Workers are woken through the condition variable and a window-thread wait through its loop's
  // quit, called after the lock is released.
  answered_.notify_all();
  if (wake) wake();
}

void WindowHost::Shutdown() {
  std::vector<std::function<void()>> wakes;
  {
    std::lock_guard lock(mutex_);
    // Repeated calls do nothing.
    if (shut_down_) return;
    shut_down_ = true;
    for (const std::shared_ptr<Pending>& pending : pending_) {
      if (pending->wake) wakes.push_back(std::exchange(pending->wake, nullptr));
    }
  }
  answered_.notify_all();
  // Each released wait then returns empty, since its Pending is not done.
  for (const std::function<void()>& wake : wakes) wake();
}

bool WindowHost::shut_down() const {
  std::lock_guard lock(mutex_);
  return shut_down_;
}

std::optional<ops::SaveAnswer> WindowRun::AskSavePath() {
  QString folder = QDir::homePath();
  // Generate starts in the home folder; other operations start from the input path field, Merge at
  // that path itself and the rest at the folder holding it.
  if (op_ != ops::Operation::kGenerate) {
    std::optional<ops::FieldText> path;
    if (live_) path = live_(ops::Field::kInputPath, 0);
    const QFileInfo input(PathText(path ? path->text : std::string()));
    folder = QDir::cleanPath(op_ == ops::Operation::kMerge ? input.absoluteFilePath()
                                                           : input.absolutePath());
  }
  return host_->AskSavePath(folder);
}

void WindowRun::SetStatus(std::string_view status) {
  // The last status is kept for the WorkerEnd that Finished sends.
  status_ = std::string(status);
  host_->SetStatus(status);
}

void WindowRun::ReportProgress(const ops::Progress& progress) {
  host_->ReportProgress(this, progress);
  // Progress reaches the host every time, but PhaseBegun only when the phase changes and the host
  // is not shut down.
  if (phase_ == progress.phase) return;
  phase_ = progress.phase;
  if (!host_->shut_down()) emit host_->PhaseBegun(op_, progress.phase);
}

void WindowRun::Finished(ops::RunOutcome outcome) {
  WorkerEnd end{op_, outcome, std::nullopt, status_, std::move(notes_)};
  // The summary is reported only for a run that ended kDone.
  if (outcome == ops::RunOutcome::kDone) end.summary = summary_;
  host_->ReportFinished(this, std::move(end));
}

}  // namespace mirelant::app
