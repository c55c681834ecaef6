#pragma once
// A run observer whose save dialog a test scripts and whose every report it
// reads back: status, messages, notes, dialogs asked, formats shown, progress, the
// summary and the outcome. A test may ask the run to stop, at once, once a
// phase reaches a point, and see when the run noticed.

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
  std::vector<std::string> reasons;  // of the failures among the messages, in order
  std::vector<std::string> notes;
  int dialogs = 0;
  std::vector<TextFormat> shown_formats;  // what the run told it works in
  std::vector<std::string> shown_paths;   // and where it found each of them
  std::vector<ops::Progress> progress;    // as reported
  std::optional<ops::RunSummary> summary;
  std::optional<ops::RunOutcome> finished;  // told by a run started on a thread of its own

  // A stop is asked for once a phase with a known total reports this much done.
  std::optional<std::int64_t> stop_at;
  // A stop is asked for once this phase reports this part of its total done
  // (part 0: as it begins, its total known or not).
  std::optional<ops::Phase> stop_in;
  double stop_in_part = 0;
  bool stop = false;
  // Reports told before the stop was asked for, and before the run first
  // learnt of it; nothing while that has not come.
  std::optional<std::size_t> reports_at_stop;
  std::optional<std::size_t> reports_at_notice;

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
  void ShowFailure(std::string_view message, std::string_view reason) override {
    std::lock_guard lock(mutex_);
    messages.emplace_back(message);
    reasons.emplace_back(reason);
  }

  void Note(std::string_view note) override {
    std::lock_guard lock(mutex_);
    notes.emplace_back(note);
  }
  void SetStatus(std::string_view text) override {
    std::lock_guard lock(mutex_);
    status = std::string(text);
    statuses.push_back(status);
  }
  void ShowInputFormat(std::string_view path, const TextFormat& format) override {
    std::lock_guard lock(mutex_);
    shown_formats.push_back(format);
    shown_paths.emplace_back(path);
  }
  void ReportProgress(const ops::Progress& told) override {
    std::lock_guard lock(mutex_);
    progress.push_back(told);
    if (stop) return;
    const bool at_point = stop_at && told.total > 0 && told.done >= *stop_at;
    const bool in_phase = stop_in == told.phase &&
                          (stop_in_part == 0 ||
                           (told.total > 0 && static_cast<double>(told.done) >=
                                                  stop_in_part * static_cast<double>(told.total)));
    if (at_point || in_phase) {
      stop = true;
      reports_at_stop = progress.size();
    }
  }
  bool StopRequested() override {
    std::lock_guard lock(mutex_);
    if (stop && !reports_at_notice) reports_at_notice = progress.size();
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
