/*
 * Reports a command-line run on stderr: messages, failures and notes are written as lines,
 * clearing any progress line first, and the last status is kept for the caller. One mutex guards
 * the progress line and the status, so workers may call in. ProgressLineFor decides from the
 * verbosity, and from whether stderr and the result go to a terminal, whether a progress line
 * exists and its delay; EndProgress clears and drops it, after which reports do nothing.
 */
#include "console_observer.h"

#include <cstdio>
#include <utility>

#include "console.h"
#include "mirelant/ops/runner.h"
#include "mirelant/text/syscalls.h"

namespace mirelant::cli {

namespace {

// The delay handed to ProgressLine under automatic verbosity.
constexpr std::int64_t kShowAfterMs = 1000;
// Where -o - sends the result.
constexpr std::string_view kStandardOutput = "/dev/stdout";

void WriteToStderr(std::string_view text) {
  WriteText(stderr, text);
  std::fflush(stderr);
}

}  // namespace

ConsoleObserver::ConsoleObserver(std::unique_ptr<ProgressLine> progress)
    : progress_(std::move(progress)) {}

void ConsoleObserver::ShowMessage(std::string_view message) {
  std::lock_guard lock(mutex_);
  if (progress_) progress_->Clear();
  WriteToStderr(std::string(message) + "\n");
}

void ConsoleObserver::ShowFailure(std::string_view message, std::string_view reason) {
  // An empty reason shows the message alone, with no trailing blank line.
  if (reason.empty()) return ShowMessage(message);
  ShowMessage(std::string(message) + "\n" + std::string(reason));
}

void ConsoleObserver::Note(std::string_view note) { ShowMessage(note); }

void ConsoleObserver::SetStatus(std::string_view status) {
  std::lock_guard lock(mutex_);
  status_ = std::string(status);
}

void ConsoleObserver::ReportProgress(const ops::Progress& progress) {
  std::lock_guard lock(mutex_);
  if (progress_) progress_->Report(progress);
}

bool ConsoleObserver::StopRequested() {
  std::lock_guard lock(mutex_);
  if (progress_) progress_->Tick();
  // Never asks to stop; each poll only ticks the progress line.
  return false;
}

void ConsoleObserver::EndProgress() {
  std::lock_guard lock(mutex_);
  if (progress_) progress_->Clear();
  progress_.reset();
}

std::string ConsoleObserver::LastStatus() {
  std::lock_guard lock(mutex_);
  return status_;
}

std::optional<std::int64_t> ProgressLineDelay(ops::Verbosity verbosity, bool stderr_is_terminal,
                                              bool result_to_terminal) {
  switch (verbosity) {
    case ops::Verbosity::kQuiet:
      return std::nullopt;
    case ops::Verbosity::kProgress:
      return 0;
    case ops::Verbosity::kAuto:
      // A result written to the terminal would be mixed with the line.
      if (!stderr_is_terminal || result_to_terminal) return std::nullopt;
      return kShowAfterMs;
  }
  // Reached only for a verbosity outside the three cases.
  return std::nullopt;
}

std::unique_ptr<ProgressLine> ProgressLineFor(const ops::RunRequest& request) {
  const std::optional<std::int64_t> delay = ProgressLineDelay(
      request.verbosity, IsTerminal(2), request.output_path == kStandardOutput && IsTerminal(1));
  if (!delay) return nullptr;
  return std::make_unique<ProgressLine>(WriteToStderr, ops::MonotonicMilliseconds, *delay);
}

}  // namespace mirelant::cli
