#pragma once
// What a command-line run tells: messages and notes go to stderr as they come
// (a note even under --quiet: it tells of input the result left out), the
// status is kept for the end of the run, and its progress goes to a progress
// line on stderr when it has one, wiped before each message. There is no save
// dialog (the request names its output) and nothing to stop.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "mirelant/ops/observer.h"
#include "mirelant/ops/request.h"
#include "progress_line.h"

namespace mirelant::cli {

class ConsoleObserver : public ops::RunObserver {
 public:
  // progress: the line the run's progress goes to; nullptr: none.
  explicit ConsoleObserver(std::unique_ptr<ProgressLine> progress = nullptr);

  void ShowMessage(std::string_view message) override;
  // The message, then the reason on a line of its own.
  void ShowFailure(std::string_view message, std::string_view reason) override;
  void Note(std::string_view note) override;
  void SetStatus(std::string_view status) override;
  void ReportProgress(const ops::Progress& progress) override;
  // Nothing stops a command-line run; being asked keeps its progress line
  // alive between reports.
  bool StopRequested() override;

  // The run is over: the progress line is wiped for good.
  void EndProgress();
  std::string LastStatus();

 private:
  std::mutex mutex_;
  std::string status_;
  std::unique_ptr<ProgressLine> progress_;
};

// After how many milliseconds of a run its progress line appears on stderr,
// or nothing when it has none: with --progress at once; by default only
// where stderr is a terminal (and the result does not go to that terminal
// through stdout), once the run lasts a second; with --quiet never.
std::optional<std::int64_t> ProgressLineDelay(ops::Verbosity verbosity, bool stderr_is_terminal,
                                              bool result_to_terminal);

// The progress line of a run of request in this process, by the delay above.
std::unique_ptr<ProgressLine> ProgressLineFor(const ops::RunRequest& request);

}  // namespace mirelant::cli
