#pragma once
// What one run tells its front end, and asks of it. Each run has an observer
// of its own; its calls come from the run's thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mirelant/text/format.h"

namespace mirelant::ops {

// How a run ended.
enum class RunOutcome {
  kDone,       // output written, closing status shown
  kCancelled,  // the save dialog was cancelled: nothing written, status unchanged
  kStopped,    // a message was shown, or the user stopped it: ended without output
  kNoLines,    // the input gave no lines: no output
};

// What a finished run did, for the user to look at afterwards; each count is
// there only where the operation knows it.
struct RunSummary {
  std::optional<std::int64_t> lines_read;
  std::optional<std::int64_t> other_lines_read;  // the lines of the file compared with
  std::optional<std::int64_t> lines_written;
  std::optional<std::int64_t> bytes_read;
  std::optional<std::int64_t> bytes_written;
  std::optional<std::int64_t> parts;  // part files written by the split
  std::optional<std::int64_t> files;  // files read by the merge
  bool cut = false;                   // the output stopped at the line limit
};

// The save dialog's answer: the chosen path, and the encoding its type entry
// asks generate to write in (nothing: as the request says).
struct SaveAnswer {
  std::string path;
  std::optional<Encoding> encoding;
};

class RunObserver {
 public:
  virtual ~RunObserver() = default;

  // The save dialog, shown when the request names no output and waited for:
  // the answer, or nothing when the user cancelled. By default cancelled.
  virtual std::optional<SaveAnswer> AskSavePath() { return std::nullopt; }

  // A message for the user (UTF-8): a message box in the window, a line on
  // stderr on the command line. Blocks the run until it is dismissed.
  virtual void ShowMessage(std::string_view message) = 0;

  // The status text (UTF-8), replacing the last one.
  virtual void SetStatus(std::string_view status) = 0;

  // Told, once the input has been read, the format the run works in.
  virtual void ShowInputFormat(const TextFormat&) {}

  // How far the run's current step is: done out of total (bytes, lines or
  // rules); total 0 while that is not known. About a hundred times a step.
  virtual void ReportProgress(std::int64_t /*done*/, std::int64_t /*total*/) {}

  // True once the user asked the run to stop. The run then ends at its next
  // safe point without putting any output in place.
  virtual bool StopRequested() { return false; }

  // What the run did, told once just before its closing status.
  virtual void ReportSummary(const RunSummary& /*summary*/) {}

  // The end of a run started on a thread of its own (StartRun), on that
  // thread, after everything else it told.
  virtual void Finished(RunOutcome /*outcome*/) {}
};

}  // namespace mirelant::ops
