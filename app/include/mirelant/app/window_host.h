#pragma once
// The window's side of the operations (ops::Host). Workers call it from their
// own threads: control texts come from the thread-safe ControlState, the save
// dialog and message boxes are carried to the window thread (blocking only the
// calling worker), and status texts go to pane 0 through a queued signal, the
// last writer winning. Called on the window thread itself (the click side), a
// message box is shown there and waited for in a local event loop.
//
// Workers keep the host alive through a shared pointer; the window calls
// Shutdown() before it goes, after which every waiting and every later dialog
// request of a worker ends as cancelled and status texts are dropped.
//
// Each worker thread registers with BeginWorker and signs off with
// ReportFinished; in between the host knows its operation (for the folder the
// save dialog starts in), its progress (all workers' progress goes to the
// window as one figure), whether the user stopped it, and its summary.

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
#include <thread>

#include "mirelant/app/control_state.h"
#include "mirelant/app/dialogs.h"
#include "mirelant/ops/host.h"
#include "mirelant/ops/runner.h"

namespace mirelant::app {

// How one worker ended, as the window thread learns it.
struct WorkerEnd {
  ops::Operation op{};
  ops::RunOutcome outcome{};
  std::optional<ops::RunSummary> summary;  // when it was done
};

class WindowHost final : public QObject,
                         public ops::Host,
                         public std::enable_shared_from_this<WindowHost> {
  Q_OBJECT

 public:
  // Window thread. save_dialog, dialogs and owner must stay valid until Shutdown().
  static std::shared_ptr<WindowHost> Create(SaveFileDialog& save_dialog, DialogProvider& dialogs,
                                            QWidget* owner);

  ControlState& controls() { return controls_; }

  std::string InputPath() override;
  std::optional<Text> ControlText(ops::Control control) override;
  std::string ControlUtf8(ops::Control control) override;
  std::uint64_t ControlVersion(ops::Control control) override;
  bool IsChecked(ops::ModeBox box) override;
  std::optional<std::string> AskSavePath() override;
  void ShowMessage(std::string_view message) override;
  void SetStatus(std::string_view status) override;
  void ReportProgress(std::int64_t done, std::int64_t total) override;
  bool StopRequested() override;
  void ReportSummary(const ops::RunSummary& summary) override;
  // UTF-8 without a mark when the calling worker's save dialog had the UTF-8
  // type entry chosen; GBK otherwise. Both with CR LF.
  TextFormat GeneratedFormat() override;
  void ShowInputFormat(const TextFormat& format) override;

  // Window thread: the stop round that a worker started now belongs to.
  std::uint64_t stop_round() const;
  // Window thread: asks every worker started so far to stop and cancels the
  // dialogs they wait for. Workers started later run normally.
  void StopRuns();

  // Worker thread, first thing: this thread runs a worker of op, started in
  // stop round round.
  void BeginWorker(ops::Operation op, std::uint64_t round);
  // Worker thread, last thing: announces that its worker ended with outcome.
  void ReportFinished(ops::RunOutcome outcome);

  // Window thread: releases every waiting worker as cancelled and refuses
  // further dialogs; the window is closing.
  void Shutdown();
  bool shut_down() const;

 signals:
  void StatusRequested(const QString& status);
  // How far the working workers are together, in thousandths; -1 while none
  // knows. Sent only when the figure changes.
  void ProgressChanged(int permille);
  // The format a run works in, for the user ("UTF-8 · LF").
  void InputFormatFound(const QString& name);
  void WorkerFinished(const mirelant::app::WorkerEnd& end);

 private:
  // One question a worker waits for: answered on the window thread, or
  // abandoned by Shutdown().
  struct Pending {
    bool done = false;
    std::optional<QString> answer;
    std::function<void()> wake;  // quits the local event loop of a window-thread wait
  };

  // What the host knows of one worker thread.
  struct WorkerState {
    ops::Operation op{};
    std::uint64_t round = 0;
    std::int64_t done = 0;
    std::int64_t total = 0;  // 0: not known
    std::optional<ops::RunSummary> summary;
  };

  WindowHost(SaveFileDialog& save_dialog, DialogProvider& dialogs, QWidget* owner);

  // The folder the save dialog starts in the first time, for the calling
  // worker: its input file's folder, the merged folder, or the home folder
  // for generate.
  QString FirstSaveFolder();
  // Sends the workers' combined progress when it changed. Called under mutex_.
  void UpdateProgressLocked();

  bool OnWindowThread() const;
  // Runs open on the window thread and waits until it calls the completion it
  // is given, or until Shutdown(). The answer, or nothing when abandoned.
  std::optional<QString> WaitOnWindowThread(
      std::function<void(std::function<void(std::optional<QString>)>)> open);
  void Complete(const std::shared_ptr<Pending>& pending, std::optional<QString> answer);

  ControlState controls_;
  SaveFileDialog& save_dialog_;
  DialogProvider& dialogs_;
  QPointer<QWidget> owner_;

  mutable std::mutex mutex_;
  std::condition_variable answered_;
  std::set<std::shared_ptr<Pending>> pending_;
  bool shut_down_ = false;
  std::map<std::thread::id, WorkerState> workers_;
  std::uint64_t stop_round_ = 0;
  int progress_ = -1;
};

}  // namespace mirelant::app
