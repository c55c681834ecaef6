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
#include "mirelant/ops/work_pace.h"
#include "mirelant/text/files.h"
#include "mirelant/text/lines.h"

namespace mirelant::ops {

// How a run's time is shared among its phases: a weight each, in any unit
// (a phase the run leaves out weighs 0). The whole run is as far as the
// weights of the phases behind it and the done part of the current one's.
struct PhaseWeights {
  int read = 1;
  int work = 1;
  int write = 1;
};

// The progress of one run, told to its observer: each phase as it begins,
// then at most once per hundredth of its total, and whether the run is to go
// on, asked at least every kLinesPerPace lines or kBytesPerPace bytes, every
// file and every rule. The whole run's part never goes back.
class ProgressMeter final : public WorkPace {
 public:
  explicit ProgressMeter(RunObserver& observer) : observer_(observer) {}

  void Plan(const PhaseWeights& weights) { weights_ = weights; }
  // Reports 0 of total at once, unless the run is to stop.
  void Begin(Phase phase, Unit unit, std::int64_t total) override;
  bool Advance(std::int64_t done) override { return done < next_ || Step(done); }
  bool GoOn() override { return !observer_.StopRequested(); }
  // The output is complete: the whole run is done.
  void Finish();

  Phase phase() const { return phase_; }
  std::int64_t total() const { return total_; }

 private:
  bool Step(std::int64_t done);
  void Report(std::int64_t done, std::optional<double> whole);
  // The part of the whole run done at done of the current phase, when known.
  std::optional<double> WholeAt(std::int64_t done) const;

  RunObserver& observer_;
  PhaseWeights weights_;
  Phase phase_ = Phase::kRead;
  Unit unit_ = Unit::kBytes;
  std::int64_t total_ = 0;
  std::int64_t next_ = 0;         // the next done to look at
  std::int64_t next_report_ = 0;  // the next done to report
  double told_ = 0;               // the most of the whole told so far
};

// One run as the course sees it: the request it was handed and the observer
// it reports to, with the fields it reads again while it goes, and its
// progress.
class Run {
 public:
  Run(const RunRequest& request, RunObserver& observer)
      : request_(request), observer_(observer), meter_(observer) {}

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
  void ShowFailure(std::string_view message, std::string_view reason) const {
    observer_.ShowFailure(message, reason);
  }
  void SetStatus(std::string_view status) const { observer_.SetStatus(status); }
  void Note(std::string_view note) const { observer_.Note(note); }
  void ShowInputFormat(std::string_view path, const TextFormat& format) const {
    observer_.ShowInputFormat(path, format);
  }
  bool StopRequested() const { return observer_.StopRequested(); }
  void ReportSummary(const RunSummary& summary) const { observer_.ReportSummary(summary); }

  // How the run's time is shared among its phases; told before the first.
  void PlanPhases(const PhaseWeights& weights) const { meter_.Plan(weights); }
  // Where the run's phases begin and advance, kept by the run's own thread.
  ProgressMeter& progress() const { return meter_; }

 private:
  const RunRequest& request_;
  RunObserver& observer_;
  mutable ProgressMeter meter_;
};

// Shows msg followed by detail (a path, say) as one message.
void ShowMessage(const Run& run, std::string_view msg, std::string_view detail = {});

// Shows msg followed by path as the message of a failure, with the reason
// for error (an errno value or kFileChanged) in reading or writing.
void ShowFailure(const Run& run, std::string_view msg, std::string_view path, int error,
                 bool writing);

// What becomes of the odd last byte of a UTF-16 input (DecodedText::odd_byte):
// left out, or written back as it stands as the output's last byte, by work
// that writes all of the text's lines back (dedup, shuffle, replace, split).
// Work that picks pieces of the text, or joins it with other files, leaves it
// out: within UTF-16 it would shift every character after it.
enum class OddByte { kLeftOut, kKeptAtEnd };

// Whether decoded's odd last byte goes into the output: with kKeptAtEnd, where
// the text has lines for an output to hold it after.
bool OddByteKept(const DecodedText& decoded, OddByte odd);

// Notes, with the file's path, where decoded left out bytes of the file: the
// rest after a NUL (NoteNulCut), the odd last byte of UTF-16 (or, with
// kKeptAtEnd, that it is kept).
void NoteLeftOut(const Run& run, std::string_view path, const DecodedText& decoded,
                 OddByte odd = OddByte::kLeftOut);

// Notes that the text of the file at path ends before the NUL at offset nul_at
// of the file (counted from 0) and the rest is not worked on.
void NoteNulCut(const Run& run, std::string_view path, std::int64_t nul_at);

// An input file's working text, and the bytes the file held on disk.
struct InputText : DecodedText {
  std::int64_t file_bytes = 0;
};

// Reads path whole, as the run's read phase, and turns it into the working
// text in the format the request chose or the bytes show (mark off, UTF-16 as
// UTF-8, cut at its first NUL), and tells the observer that format and, as
// notes, what it left out (NoteLeftOut). On failure
// shows "无法读取文件：" and the path, or the out-of-memory message, and gives
// nothing; a stop asked for while it reads gives nothing without a message.
std::optional<InputText> ReadInputText(const Run& run, const std::string& path,
                                       OddByte odd = OddByte::kLeftOut);

// Where one file's read lies in a read phase that reads several files, one
// after another: after the bytes of the files read before it, of the bytes
// of them all (0: not known).
struct ReadSpan {
  std::int64_t before = 0;
  std::int64_t total = 0;
};

// ReadInputText of one of several files that share the run's read phase: the
// phase begins with the first (span.before 0) and goes on, without going
// back, through the next ones.
std::optional<InputText> ReadInputText(const Run& run, const std::string& path,
                                       const ReadSpan& span);

// The size of the regular file at path (links followed); nothing for what is
// no regular file or cannot be looked at.
std::optional<std::int64_t> RegularFileSize(const std::string& path);

// The output of one run: an atomic writer that reports its own failure once
// with "无法写入文件：" and the path. It writes in a format: the mark first
// when the format has one, every piece of working text in its encoding, every
// line followed by its line end. It counts the bytes written (as the file
// holds them: the mark, UTF-16 as UTF-16) and the lines appended; every few
// megabytes, also inside a long piece, it asks whether the user wants the run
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
  // Append, telling pace before every few megabytes how many bytes of text
  // went out before them.
  bool Append(std::string_view text, WorkPace& pace);
  bool AppendLine(std::string_view line);
  // Appends the odd last byte of a UTF-16 input as it stands, not converted,
  // as the output's last byte, where OddByteKept says so.
  bool AppendOddByte(const DecodedText& input, OddByte odd);
  // Appends size bytes of the open input fd from offset on as they stand (a
  // format that needs no conversion), copied by the kernel where it can, and
  // asks about a stop as Append does. False as Append is; when the input gave
  // fewer bytes or failed, without a message: input_failed() then says so, and
  // the caller tells it.
  bool AppendFileRange(int fd, std::int64_t offset, std::int64_t size);
  bool input_failed() const { return input_failed_; }
  // AtomicFileWriter::SyncToDisk; a failure is told as Append's.
  bool SyncToDisk();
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
  // Appends a piece of at most a few megabytes.
  bool AppendPiece(std::string_view text);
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

// Commits out, tells the observer the whole run done and the summary, and
// shows the closing status (prefix and the seconds since start_ms); then,
// when the result was cut at the line limit, says so. A stop asked for ends
// the run before the commit, as kStopped, with no output.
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
// above, the reading status "正在读入文本", reading (the read phase), the
// status "已经读入文本,正在处理中", then process with the working text (in
// any format; never empty: an empty text ends the run as one without lines) and
// the output file (in the input's format), which process walks in
// out.format(), and FinishOutput. process returns false when it stopped the run
// (output discarded); it marks the output cut when it left lines out. A stop
// asked for ends the run, as kStopped, before reading, after it, while
// writing and before the commit; process itself asks through the run's
// progress(), where it begins its phases. The summary tells the bytes read
// and written. odd says what becomes of the odd last byte of a UTF-16 input.
using TextProcess = std::function<bool(TextView, OutputFile&)>;
RunOutcome RunTextCourse(const Run& run, const RunCheck& check, const TextProcess& process,
                         OddByte odd = OddByte::kLeftOut);

}  // namespace mirelant::ops
