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

// The phases of a run, in the order a run goes through them; a run may leave
// some out (generate only works, writing as it goes).
enum class Phase {
  kRead,   // reading the input
  kWork,   // working on it (writing too, where the work writes as it goes)
  kWrite,  // writing the result
};

// What the counts of a phase count.
enum class Unit { kBytes, kLines, kFiles, kRules };

// How far a run is: its phase, how much of that phase is done out of its
// total (0 while the total is not known), and how much of the whole run, from
// 0 at its start to 1 once its output is complete. The whole is told only
// while the phase's total is known; between two reports of a run it never
// goes back.
struct Progress {
  Phase phase = Phase::kRead;
  Unit unit = Unit::kBytes;
  std::int64_t done = 0;
  std::int64_t total = 0;
  std::optional<double> whole;
};

// What a finished run did, for the user to look at afterwards; each count is
// there only where the operation knows it.
struct RunSummary {
  std::optional<std::int64_t> lines_read;
  std::optional<std::int64_t> other_lines_read;  // the lines of the file compared with
  std::optional<std::int64_t> lines_written;
  // Bytes as the files hold them on disk: a byte-order mark included, UTF-16
  // as UTF-16.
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

  // A failure's message with its reason in words (UTF-8, "磁盘已满"; empty
  // when none is known): the command line prints the reason on the line after
  // the message, the window shows it in the message box's details. By default
  // the message alone.
  virtual void ShowFailure(std::string_view message, std::string_view /*reason*/) {
    ShowMessage(message);
  }
  // A note for the user (UTF-8, one line): something the run did without
  // stopping for it that the user would not see in its result, such as an
  // entry a merge passed over or a text cut at a NUL byte. The run goes on.
  // A line on stderr on the command line; counted and listed in the window's
  // summary. By default not told.
  virtual void Note(std::string_view /*note*/) {}

  // The status text (UTF-8), replacing the last one.
  virtual void SetStatus(std::string_view status) = 0;

  // Told, once the input has been read, the format the run works in, and the
  // input path (a file, or the merged folder) it found it in.
  virtual void ShowInputFormat(std::string_view /*path*/, const TextFormat&) {}

  // How far the run is: at the start of each phase, then about a hundred
  // times a phase, and at its end (whole 1) once the output is complete.
  // From the run's own thread.
  virtual void ReportProgress(const Progress& /*progress*/) {}

  // True once the user asked the run to stop. The run then ends at its next
  // safe point without putting any output in place; it asks at least every
  // few milliseconds of work, from any of its threads.
  virtual bool StopRequested() { return false; }

  // What the run did, told once just before its closing status.
  virtual void ReportSummary(const RunSummary& /*summary*/) {}

  // The end of a run started on a thread of its own (StartRun), on that
  // thread, after everything else it told.
  virtual void Finished(RunOutcome /*outcome*/) {}
};

}  // namespace mirelant::ops
