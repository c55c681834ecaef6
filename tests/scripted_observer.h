#pragma once
// A run observer whose save dialog a test scripts and whose every report it
// reads back: status, messages, dialogs asked, formats shown, progress, the
// summary and the outcome. A test may ask the run to stop, at once or once a
// step reaches a point.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mirelant/ops/observer.h"

namespace mirelant::test {

class ScriptedObserver : public ops::RunObserver {
 public:
  // The save dialog's answer: the path (nothing: the dialog is cancelled) and
  // the encoding its type entry asks generate for (nothing: as the request says).
  std::optional<std::string> save_path;
  std::optional<Encoding> save_encoding;

  std::string status = "(initial)";   // the last status set
  std::vector<std::string> statuses;  // every status set, in order
  std::vector<std::string> messages;
  int dialogs = 0;
  std::vector<TextFormat> shown_formats;                        // what the run told it works in
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;  // (done, total) as reported
  std::optional<ops::RunSummary> summary;
  std::optional<ops::RunOutcome> finished;  // told by a run started on a thread of its own

  // A stop is asked for once a step with a known total reports this much done.
  std::optional<std::int64_t> stop_at;
  bool stop = false;

  std::optional<ops::SaveAnswer> AskSavePath() override {
    std::lock_guard lock(mutex_);
    ++dialogs;
    if (!save_path) return std::nullopt;
    return ops::SaveAnswer{*save_path, save_encoding};
  }
  void ShowMessage(std::string_view message) override {
    std::lock_guard lock(mutex_);
    messages.emplace_back(message);
  }
  void SetStatus(std::string_view text) override {
    std::lock_guard lock(mutex_);
    status = std::string(text);
    statuses.push_back(status);
  }
  void ShowInputFormat(const TextFormat& format) override {
    std::lock_guard lock(mutex_);
    shown_formats.push_back(format);
  }
  void ReportProgress(std::int64_t done, std::int64_t total) override {
    std::lock_guard lock(mutex_);
    progress.emplace_back(done, total);
    if (stop_at && total > 0 && done >= *stop_at) stop = true;
  }
  bool StopRequested() override {
    std::lock_guard lock(mutex_);
    return stop;
  }
  void ReportSummary(const ops::RunSummary& told) override {
    std::lock_guard lock(mutex_);
    summary = told;
  }
  void Finished(ops::RunOutcome outcome) override {
    std::lock_guard lock(mutex_);
    finished = outcome;
    finished_cv_.notify_all();
  }

  // Waits until a run started on a thread of its own has finished; its outcome.
  ops::RunOutcome WaitUntilFinished() {
    std::unique_lock lock(mutex_);
    finished_cv_.wait(lock, [this] { return finished.has_value(); });
    return *finished;
  }

 private:
  std::mutex mutex_;
  std::condition_variable finished_cv_;
};

}  // namespace mirelant::test
