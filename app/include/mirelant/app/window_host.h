#pragma once
// The window's side of every run: the save dialog and message boxes carried to
// the window thread (blocking only the run that asks), status texts sent to
// pane 0 through a queued signal (the last writer winning), the runs' progress
// told to the window as one figure, and stopping. Called on the window thread
// itself (a refusal before a run starts), a message box is shown there and
// waited for in a local event loop.
//
// Each run reports through a WindowRun of its own, which keeps the host alive
// through a shared pointer; the window calls Shutdown() before it goes, after
// which every waiting and every later dialog request ends as cancelled and
// status texts are dropped.

#include <QObject>
#include <QPointer>
#include <QString>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "mirelant/app/dialogs.h"
#include "mirelant/ops/observer.h"
#include "mirelant/ops/operation.h"
#include "mirelant/ops/request.h"

namespace mirelant::app {

// How one run ended, as the window thread learns it.
struct WorkerEnd {
  ops::Operation op{};
  ops::RunOutcome outcome{};
  std::optional<ops::RunSummary> summary;  // when it was done
  std::string status;                      // the last status the run itself set
  std::vector<std::string> notes;          // told by the run, in order
};

class WindowRun;

class WindowHost final : public QObject, public std::enable_shared_from_this<WindowHost> {
  Q_OBJECT

 public:
  // Window thread. save_dialog, dialogs and owner must stay valid until Shutdown().
  static std::shared_ptr<WindowHost> Create(SaveFileDialog& save_dialog, DialogProvider& dialogs,
                                            QWidget* owner);

  // Window thread: the observer of a new run of op, belonging to the stop
  // round now in force. live reads the run's fields (the path box among them).
  std::shared_ptr<WindowRun> NewRun(ops::Operation op, ops::LiveForm live);

  // Shows the save dialog, starting in folder, and waits for it.
  std::optional<ops::SaveAnswer> AskSavePath(const QString& folder);
  // A message box, with a detail below the message when there is one (the
  // reason of a failure); blocks the calling thread until it is closed.
  void ShowMessage(std::string_view message, std::string_view detail = {});
  void SetStatus(std::string_view status);
  void ShowInputFormat(std::string_view path, const TextFormat& format);

  // Window thread: asks every run started so far to stop and cancels the
  // dialogs they wait for. Runs started later run normally.
  void StopRuns();

  // Window thread: releases every waiting run as cancelled and refuses
  // further dialogs; the window is closing.
  void Shutdown();
  bool shut_down() const;

 signals:
  void StatusRequested(const QString& status);
  // How far the working runs are together, in thousandths; -1 while none
  // knows. Sent only when the figure changes.
  void ProgressChanged(int permille);
  // A run of op began a phase. Sent from the run's own thread, as it goes on:
  // a blocking connection holds the run there.
  void PhaseBegun(mirelant::ops::Operation op, mirelant::ops::Phase phase);
  // The format a run works in, for the user ("UTF-8 · LF"), and the input
  // path (native bytes) it found it in.
  void InputFormatFound(const QByteArray& path, const QString& name);
  void WorkerFinished(const mirelant::app::WorkerEnd& end);

 private:
  friend class WindowRun;

  // One question a run waits for: answered on the window thread, or
  // abandoned by Shutdown().
  struct Pending {
    bool done = false;
    std::optional<QString> answer;
    std::function<void()> wake;  // quits the local event loop of a window-thread wait
  };

  // How far one run is: the part of it done, or -1 while not known.
  struct Progress {
    double whole = -1;
  };

  WindowHost(SaveFileDialog& save_dialog, DialogProvider& dialogs, QWidget* owner);

  // Called by a run's observer.
  bool StopRequested(std::uint64_t round) const;
  void ReportProgress(const WindowRun* run, const ops::Progress& progress);
  void ReportFinished(const WindowRun* run, WorkerEnd end);

  // Sends the runs' combined progress when it changed. Called under mutex_.
  void UpdateProgressLocked();

  bool OnWindowThread() const;
  // Runs open on the window thread and waits until it calls the completion it
  // is given, or until Shutdown(). The answer, or nothing when abandoned.
  std::optional<QString> WaitOnWindowThread(
      std::function<void(std::function<void(std::optional<QString>)>)> open);
  void Complete(const std::shared_ptr<Pending>& pending, std::optional<QString> answer);

  SaveFileDialog& save_dialog_;
  DialogProvider& dialogs_;
  QPointer<QWidget> owner_;

  mutable std::mutex mutex_;
  std::condition_variable answered_;
  std::set<std::shared_ptr<Pending>> pending_;
  bool shut_down_ = false;
  std::map<const WindowRun*, Progress> runs_;
  std::uint64_t stop_round_ = 0;
  int progress_ = -1;
};

// The observer of one run in the window: what it tells goes to the host, with
// the run's own progress, stop round and summary.
class WindowRun final : public ops::RunObserver {
 public:
  WindowRun(std::shared_ptr<WindowHost> host, ops::Operation op, std::uint64_t round,
            ops::LiveForm live)
      : host_(std::move(host)), op_(op), round_(round), live_(std::move(live)) {}

  // The save dialog starts in the input file's folder, the merged folder, or
  // the home folder for generate.
  std::optional<ops::SaveAnswer> AskSavePath() override;
  void ShowMessage(std::string_view message) override { host_->ShowMessage(message); }
  void ShowFailure(std::string_view message, std::string_view reason) override {
    host_->ShowMessage(message, reason);
  }
  void SetStatus(std::string_view status) override;
  void Note(std::string_view note) override { notes_.emplace_back(note); }
  void ShowInputFormat(std::string_view path, const TextFormat& format) override {
    host_->ShowInputFormat(path, format);
  }
  void ReportProgress(const ops::Progress& progress) override;
  bool StopRequested() override { return host_->StopRequested(round_); }
  void ReportSummary(const ops::RunSummary& summary) override { summary_ = summary; }
  void Finished(ops::RunOutcome outcome) override;

 private:
  std::shared_ptr<WindowHost> host_;
  ops::Operation op_;
  std::uint64_t round_;
  ops::LiveForm live_;
  // Told by the run's own thread.
  std::optional<ops::RunSummary> summary_;
  std::string status_;
  std::vector<std::string> notes_;
  std::optional<ops::Phase> phase_;
};

}  // namespace mirelant::app
