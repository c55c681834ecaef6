#pragma once
// Building blocks of the worker course that every operation shares.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mirelant/ops/byte_sink.h"
#include "mirelant/ops/observer.h"
#include "mirelant/ops/request.h"
#include "mirelant/ops/runner.h"
#include "mirelant/text/files.h"
#include "mirelant/text/lines.h"

namespace mirelant::ops {

// One run as the course sees it: the request it was handed and the observer
// it reports to, with the fields it reads again while it goes.
class Run {
 public:
  Run(const RunRequest& request, RunObserver& observer) : request_(request), observer_(observer) {}

  const RunRequest& request() const { return request_; }
  RunObserver& observer() const { return observer_; }

  // A field as it stands now: through the request's live form when it has
  // one, else the request's own value.
  std::string Current(Field field) const;
  // The field when its version is not seen (the request's own values have
  // version 1 throughout), nothing when it still is.
  std::optional<FieldText> Read(Field field, std::uint64_t seen) const;
  // The input path as it stands now.
  std::string InputPath() const { return Current(Field::kInputPath); }
  const FormatChoice& InputFormatChoice() const { return request_.format; }

  // The observer's calls.
  void ShowMessage(std::string_view message) const { observer_.ShowMessage(message); }
  void SetStatus(std::string_view status) const { observer_.SetStatus(status); }
  void ShowInputFormat(const TextFormat& format) const { observer_.ShowInputFormat(format); }
  void ReportProgress(std::int64_t done, std::int64_t total) const {
    observer_.ReportProgress(done, total);
  }
  bool StopRequested() const { return observer_.StopRequested(); }
  void ReportSummary(const RunSummary& summary) const { observer_.ReportSummary(summary); }

 private:
  const RunRequest& request_;
  RunObserver& observer_;
};

// Shows msg followed by detail (a path, say) as one message.
void ShowMessage(const Run& run, std::string_view msg, std::string_view detail = {});

// Reads path whole and turns it into the working text in the format the request
// chose or the bytes show (mark off, UTF-16 as UTF-8, cut at its first NUL),
// and tells the observer that format (unless show_format is false: a file
// read beside the input), and how many of the file's bytes are read (then
// that the next step's progress is not known). On failure shows "无法读取文件："
// and the path, or the out-of-memory message, and gives nothing.
std::optional<DecodedText> ReadInputText(const Run& run, const std::string& path,
                                         bool show_format = true);

// Whether path names something other than a regular file (links followed): a
// pipe, a device, a folder. A path that names nothing is no such thing.
bool NotRegularFile(const std::string& path);

// Tells the observer how far one step of a run is, at most once per hundredth of
// its total, and whether the run is to go on.
class ProgressMeter {
 public:
  // Reports 0 out of total at once.
  ProgressMeter(const Run& run, std::int64_t total);

  // done out of total so far; false once the user asked the run to stop.
  bool Advance(std::int64_t done) { return done < next_ || Report(done); }

 private:
  bool Report(std::int64_t done);

  const Run& run_;
  std::int64_t total_;
  std::int64_t next_ = 0;
};

// The output of one run: an atomic writer that reports its own failure once
// with "无法写入文件：" and the path. It writes in a format: the mark first
// when the format has one, every piece of working text in its encoding, every
// line followed by its line end. It counts the bytes and the lines
// appended; every few megabytes it asks whether the user wants the run
// stopped: then Append and AppendLine return false, and nothing is put in
// place.
class OutputFile {
 public:
  // With hold_report, the message of a failure waits for ReportHeld() (and
  // goes with the file when that never comes): for a file written beside
  // another whose failure is to be told first.
  OutputFile(const Run& run, std::string path, const TextFormat& format = {},
             bool hold_report = false);

  bool ok() const { return writer_.ok(); }
  const TextFormat& format() const { return format_; }
  Encoding working() const { return WorkingEncoding(format_.encoding); }
  // Pieces must end where characters end.
  bool Append(std::string_view text);
  bool AppendLine(std::string_view line);
  // Appends size bytes of the open input fd from offset on as they stand (a
  // format that needs no conversion), copied by the kernel where it can, and
  // asks about a stop as Append does. False as Append is; when the input gave
  // fewer bytes or failed, without a message: input_failed() then says so, and
  // the caller tells it.
  bool AppendFileRange(int fd, std::int64_t offset, std::int64_t size);
  bool input_failed() const { return input_failed_; }
  void ReportHeld();
  std::int64_t bytes() const { return bytes_; }
  std::int64_t lines() const { return lines_; }
  // The lines the work looked at and the lines it wrote, which the summary
  // then tells; the only line count of work that writes in stretches.
  void TellLineCounts(const LineCounts& counts) {
    lines_read_ = static_cast<std::int64_t>(counts.read);
    lines_ = static_cast<std::int64_t>(counts.written);
  }
  std::optional<std::int64_t> lines_read() const { return lines_read_; }
  // Puts the file in place; false (after the message) when that failed, and
  // false without a message when the run is to stop: the target then stays as
  // it was and the temporary file goes.
  bool Commit();

  // The result was cut at the output line limit with lines left over.
  void MarkCut() { cut_ = true; }
  bool cut() const { return cut_; }

 private:
  bool Check(bool ok);
  // False once the run is to stop; sets when to ask next.
  bool GoOn();

  const Run& run_;
  AtomicFileWriter writer_;
  TextFormat format_;
  bool utf16_;           // pieces are converted; otherwise they go out as they are
  std::string encoded_;  // a piece in UTF-16
  bool reported_ = false;
  bool hold_report_;
  bool held_ = false;  // a failure not told yet
  bool input_failed_ = false;
  std::int64_t bytes_ = 0;
  std::int64_t lines_ = 0;
  std::optional<std::int64_t> lines_read_;
  std::int64_t next_stop_check_ = 0;
  bool cut_ = false;
};

// Commits out, tells the observer the summary and shows the closing status (prefix and
// the seconds since start_ms); then, when the result was cut at the line
// limit, says so. A stop asked for ends the run before the commit, as
// kStopped, with no output.
RunOutcome FinishOutput(const Run& run, OutputFile& out, std::string_view prefix,
                        std::int64_t start_ms, const RunSummary& summary);

// A typed text in a working encoding: as GBK (nothing when GBK cannot hold
// it) or as typed (UTF-8).
std::optional<Text> TextIn(std::string_view typed, Encoding working);

// A field's text in a working encoding, read again only after the field
// changed. Edits made during a run take effect from the next read on.
class WatchedText {
 public:
  WatchedText(const Run& run, Field field, Encoding working = Encoding::kGbk)
      : run_(run), field_(field), working_(working) {}

  // Reads the field again when it changed; true when the text is new since
  // the last call (always on the first). False from ok() when the text could
  // not be converted to GBK.
  bool Refresh();
  bool ok() const { return ok_; }
  const Text& text() const { return text_; }

 private:
  const Run& run_;
  Field field_;
  Encoding working_;
  std::uint64_t version_ = 0;
  bool read_ = false;
  bool ok_ = true;
  Text text_;
};

// A count field as it stands: TextToInt of its GBK form, or nothing when it is
// below 1 (after showing below_one) or not a text GBK can hold (after its
// message).
std::optional<std::int32_t> ReadPositiveCount(const Run& run, Field field,
                                              std::string_view below_one);

// Runs body, turning an exhausted memory into the out-of-memory message.
RunOutcome GuardMemory(const Run& run, const std::function<RunOutcome()>& body);

// The start of every run that writes one output: the request's output path,
// or else the save dialog (a cancel ends the run), then check, the tests made
// once the output is known (may be empty; false when it stopped the run after
// its message), then body with the output under GuardMemory.
using RunCheck = std::function<bool(const Run&)>;
using RunBody = std::function<RunOutcome(const SaveAnswer& output)>;
RunOutcome RunAfterSaveDialog(const Run& run, const RunCheck& check, const RunBody& body);

// The course of an operation over the lines of its input file: the start
// above, reading, the reading status, then process with the working text (in
// any format; never empty: an empty text ends the run as one without lines) and
// the output file (in the input's format), which process walks in
// out.format(), and FinishOutput. process returns false when it stopped the run
// (output discarded); it marks the output cut when it left lines out. A stop
// asked for ends the run, as kStopped, before reading, after it, while
// writing and before the commit; the summary tells the bytes read and written.
using TextProcess = std::function<bool(TextView, OutputFile&)>;
RunOutcome RunTextCourse(const Run& run, const RunCheck& check, const TextProcess& process);

}  // namespace mirelant::ops
