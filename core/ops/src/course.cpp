/*
 * Carries one run of an operation from its output path through reading, working and writing to the
 * final commit, and reports progress, notes and failures to the run's observer along the way. Run
 * gives the request's fields, live when a form is attached. ProgressMeter turns counts of done
 * work into phase reports and a whole-run fraction that never goes back. OutputFile encodes and
 * writes the output through an atomic writer, asks about a stop every few megabytes and reports
 * its own failure once. RunAfterSaveDialog and RunTextCourse put these together in a fixed order
 * that ends with FinishOutput.
 */
#include "course.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <stdexcept>
#include <string>

#include "failure_reason.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/gbk.h"
#include "mirelant/text/syscalls.h"

namespace mirelant::ops {

// A single function-local static, shared by every call of the one-argument Append that is too long
// for one piece and so needs a pace of its own.
WorkPace& UntoldPace() {
  static WorkPace untold;
  return untold;
}

namespace {

// Output bytes between two questions whether the run is to stop.
constexpr std::int64_t kStopCheckBytes = std::int64_t{8} << 20;

}  // namespace

// The live form is asked with seen 0, so that it answers with any version it has; when it gives
// nothing, the request's own value stands.
std::string Run::Current(Field field) const {
  if (request_.live) {
    if (std::optional<FieldText> now = request_.live(field, 0)) return std::move(now->text);
  }
  return FieldOf(request_, field);
}

// With a live form, its answer stands whenever it has one or whenever the caller has seen a
// version. Only a first read (seen 0) that the form cannot answer falls back to the request.
std::optional<FieldText> Run::Read(Field field, std::uint64_t seen) const {
  if (request_.live) {
    std::optional<FieldText> now = request_.live(field, seen);
    // A form without the field leaves the request's own value.
    if (now || seen != 0) return now;
  }
  // The request's own values are version 1 throughout, so a caller who has seen 1 gets nothing,
  // and any other seen gets the value again.
  if (seen == 1) return std::nullopt;
  return FieldText{FieldOf(request_, field), 1};
}

void ShowMessage(const Run& run, std::string_view msg, std::string_view detail) {
  std::string text(msg);
  text.append(detail);
  run.ShowMessage(text);
}

void ShowFailure(const Run& run, std::string_view msg, std::string_view path, int error,
                 bool writing) {
  std::string text(msg);
  text.append(path);
  run.ShowFailure(text, FailureReason(error, writing));
}

// nul_at counts from 0 and the note counts from 1: a NUL at offset 9 is told as 10.
void NoteNulCut(const Run& run, std::string_view path, std::int64_t nul_at) {
  run.Note(std::string(path) + "：" + std::string(texts::kNulBefore) + std::to_string(nul_at + 1) +
           std::string(texts::kNulAfter));
}

// An empty text has no line for the byte to follow, so it is left out even with kKeptAtEnd.
bool OddByteKept(const DecodedText& decoded, OddByte odd) {
  return decoded.odd_byte && odd == OddByte::kKeptAtEnd && !decoded.text.empty();
}

void NoteLeftOut(const Run& run, std::string_view path, const DecodedText& decoded, OddByte odd) {
  if (decoded.nul_at) NoteNulCut(run, path, *decoded.nul_at);
  if (decoded.odd_byte) {
    run.Note(std::string(path) + "：" +
             std::string(OddByteKept(decoded, odd) ? texts::kOddByteKept : texts::kOddByte));
  }
}

namespace {

// Reads path whole, telling progress, and decodes it as ReadInputText does.
std::optional<InputText> ReadAndDecode(const Run& run, const std::string& path,
                                       const ReadProgress& progress, OddByte odd) {
  ReadResult read = ReadWholeFile(path, progress);
  switch (read.status) {
    case ReadStatus::kOk: {
      // The size is taken before the bytes are moved into DecodeText.
      const auto file_bytes = static_cast<std::int64_t>(read.bytes.size());
      InputText input{DecodeText(std::move(read.bytes), run.InputFormatChoice()), file_bytes};
      run.ShowInputFormat(path, input.format);
      NoteLeftOut(run, path, input, odd);
      return input;
    }
    case ReadStatus::kCannotRead:
      ShowFailure(run, texts::kCannotRead, path, read.error, false);
      return std::nullopt;
    case ReadStatus::kOutOfMemory:
      ShowMessage(run, texts::kOutOfMemory);
      return std::nullopt;
    case ReadStatus::kStopped:
      return std::nullopt;
  }
  // Reached only by a status outside the enumerators.
  return std::nullopt;
}

}  // namespace

std::optional<InputText> ReadInputText(const Run& run, const std::string& path, OddByte odd) {
  ProgressMeter& meter = run.progress();
  meter.Begin(Phase::kRead, Unit::kBytes, 0);  // the size is told with the first bytes
  return ReadAndDecode(
      run, path,
      [&meter](std::size_t done, std::size_t total) {
        // A first call with a real total differs from the 0 of Begin and begins the phase again
        // with that total. Begin resets next_, so this Advance goes through Step and reports.
        if (static_cast<std::int64_t>(total) != meter.total()) {
          meter.Begin(Phase::kRead, Unit::kBytes, static_cast<std::int64_t>(total));
        }
        return meter.Advance(static_cast<std::int64_t>(done));
      },
      odd);
}

std::optional<InputText> ReadInputText(const Run& run, const std::string& path,
                                       const ReadSpan& span) {
  ProgressMeter& meter = run.progress();
  // Only the first file begins the phase; the later ones go on from span.before, so the reported
  // count does not fall back to 0.
  if (span.before == 0) meter.Begin(Phase::kRead, Unit::kBytes, span.total);
  return ReadAndDecode(
      run, path,
      [&meter, &span](std::size_t done, std::size_t) {
        // For example, before 100, done 50 and total 120 gives 150, which is held at 120; with
        // total 0 it is not held.
        const std::int64_t at = span.before + static_cast<std::int64_t>(done);
        return meter.Advance(span.total > 0 ? std::min(at, span.total) : at);
      },
      OddByte::kLeftOut);
}

std::optional<std::int64_t> RegularFileSize(const std::string& path) {
  FileStatus info;
  // Goes through CurrentSysCalls, so a replaced set of calls answers here too.
  if (CurrentSysCalls().stat(path.c_str(), &info) != 0 || info.type != FileType::kRegular) {
    return std::nullopt;
  }
  return info.size;
}

void ProgressMeter::Begin(Phase phase, Unit unit, std::int64_t total) {
  phase_ = phase;
  unit_ = unit;
  // A negative total is taken as 0, that is, not known. told_ is kept, so a new phase never lowers
  // the whole.
  total_ = std::max<std::int64_t>(total, 0);
  // next_ 0 sends the next Advance through Step.
  next_ = 0;
  // A run that is to stop tells no more; its next Advance says so.
  if (GoOn()) Report(0, WholeAt(0));
}

// Advance calls this only once done reaches next_.
bool ProgressMeter::Step(std::int64_t done) {
  if (!GoOn()) return false;
  if (done >= next_report_) Report(done, WholeAt(done));
  const std::int64_t ask_every = unit_ == Unit::kLines   ? std::int64_t{kLinesPerPace}
                                 : unit_ == Unit::kBytes ? std::int64_t{kBytesPerPace}
                                                         : 1;
  // next_ is the nearer of the next report and the next stop question: every kLinesPerPace lines,
  // every kBytesPerPace bytes, or every call for other units.
  next_ = std::min(next_report_, done + ask_every);
  return true;
}

// Reports the total as done and the whole as 1.0, whatever the weights.
void ProgressMeter::Finish() { Report(total_, 1.0); }

void ProgressMeter::Report(std::int64_t done, std::optional<double> whole) {
  if (whole) {
    // Held in the range 0 to 1 and never below what was told before.
    told_ = std::max(told_, std::min(*whole, 1.0));
    whole = told_;
  }
  observer_.ReportProgress(
      Progress{phase_, unit_, total_ > 0 ? std::min(done, total_) : done, total_, whole});
  // The next report once another hundredth is done (the last at the total);
  // of a total not known, every so often.
  const std::int64_t step = total_ > 0              ? std::max<std::int64_t>(1, total_ / 100)
                            : unit_ == Unit::kBytes ? std::int64_t{16} * kBytesPerPace
                                                    : 1;
  // The cap puts the last report on the total: with total 250, done 249 and step 2, the next
  // report is at 250, not 251.
  next_report_ = total_ > 0 ? std::min(done + step, std::max(total_, done + 1)) : done + step;
  // Lowered so that a pending stop question does not skip the new report.
  next_ = std::min(next_, next_report_);
}

std::optional<double> ProgressMeter::WholeAt(std::int64_t done) const {
  const int weights[] = {weights_.read, weights_.work, weights_.write};
  // The weights are indexed by the phase's enum value.
  const auto current = static_cast<std::size_t>(phase_);
  double before = 0;
  double sum = 0;
  for (std::size_t i = 0; i < std::size(weights); ++i) {
    sum += weights[i];
    if (i < current) before += weights[i];
  }
  if (sum <= 0) return std::nullopt;
  const double weight = weights[current];
  // A phase that weighs nothing counts as done as soon as it begins, so only the phases before it
  // count.
  if (weight == 0) return before / sum;
  if (total_ <= 0) return std::nullopt;
  const double part = static_cast<double>(std::min(done, total_)) / static_cast<double>(total_);
  // With weights 1, 2 and 1, the work phase and 50 of 100 done: (1 + 2 × 0.5) / 4 = 0.5.
  return (before + weight * part) / sum;
}

OutputFile::OutputFile(const Run& run, std::string path, const TextFormat& format, bool hold_report)
    : run_(run),
      writer_(std::move(path)),
      format_(format),
      utf16_(format.encoding == Encoding::kUtf16Le || format.encoding == Encoding::kUtf16Be),
      hold_report_(hold_report) {
  // The mark is written only when the writer opened. Its bytes count in bytes_ as the file holds
  // them.
  if (Check(writer_.ok()) && format.byte_order_mark) {
    const std::string_view mark = ByteOrderMark(format.encoding);
    bytes_ += static_cast<std::int64_t>(mark.size());
    Check(writer_.Append(mark));
  }
}

bool OutputFile::Append(std::string_view text) {
  // A piece no longer than one stop interval goes straight out; a longer one is cut up.
  if (text.size() <= static_cast<std::size_t>(kStopCheckBytes)) return AppendPiece(text);
  return Append(text, UntoldPace());
}

bool OutputFile::Append(std::string_view text, WorkPace& pace) {
  // A long piece goes a few megabytes at a time, each asked about on its own;
  // UTF-16 is made of whole characters (the working text is UTF-8), where the
  // text has them.
  constexpr auto kPiece = static_cast<std::size_t>(kStopCheckBytes);
  std::size_t done = 0;
  // Loops while more than one piece is left, so the last piece, at most kPiece long, goes out
  // after the loop.
  while (text.size() - done > kPiece) {
    std::size_t cut = done + kPiece;
    // For UTF-16 the cut backs off UTF-8 continuation bytes (10xxxxxx), so that each piece starts
    // on a lead byte. It stops at done+1, so no piece is empty.
    while (utf16_ && cut > done + 1 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
      --cut;
    }
    // The pace is told how many bytes of text went out before this piece.
    if (!pace.Advance(static_cast<std::int64_t>(done)) ||
        !AppendPiece(text.substr(done, cut - done))) {
      return false;
    }
    done = cut;
  }
  return pace.Advance(static_cast<std::int64_t>(done)) && AppendPiece(text.substr(done));
}

bool OutputFile::AppendPiece(std::string_view text) {
  if (!utf16_) {
    bytes_ += static_cast<std::int64_t>(text.size());
    // bytes_ counts ahead of the write, so the stop question comes before a piece that crosses the
    // mark. next_stop_check_ starts at 0, so the first piece always asks.
    if (bytes_ >= next_stop_check_ && !GoOn()) return false;
    return Check(writer_.Append(text));
  }
  // encoded_ is reused from piece to piece as the buffer of the UTF-16 form.
  encoded_.clear();
  AppendEncoded(encoded_, text, format_.encoding);
  bytes_ += static_cast<std::int64_t>(encoded_.size());
  if (bytes_ >= next_stop_check_ && !GoOn()) return false;
  return Check(writer_.Append(encoded_));
}

bool OutputFile::AppendLine(std::string_view line) {
  // The line is counted even when writing it fails or the run stops.
  ++lines_;
  const std::string_view line_end = LineBreakOf(format_.line_end);
  // UTF-16 sends the line and its end as two pieces, each encoded and asked about on its own.
  if (utf16_) return AppendPiece(line) && AppendPiece(line_end);
  bytes_ += static_cast<std::int64_t>(line.size() + line_end.size());
  if (bytes_ >= next_stop_check_ && !GoOn()) return false;
  return Check(writer_.AppendLine(line, line_end));
}

bool OutputFile::AppendOddByte(const DecodedText& input, OddByte odd) {
  if (!OddByteKept(input, odd)) return true;
  bytes_ += 1;
  // The raw byte adds 1 to bytes_ but is not a stop question.
  return Check(writer_.Append(std::string_view(&*input.odd_byte, 1)));
}

bool OutputFile::AppendFileRange(int fd, std::int64_t offset, std::int64_t size) {
  // In steps, so that a stop asked for is seen as often as with Append.
  for (std::int64_t done = 0; done < size; done += kStopCheckBytes) {
    const std::int64_t step = std::min(kStopCheckBytes, size - done);
    bytes_ += step;
    if (bytes_ >= next_stop_check_ && !GoOn()) return false;
    using RangeCopy = AtomicFileWriter::RangeCopy;
    const RangeCopy copy =
        writer_.AppendFileRange(fd, offset + done, static_cast<std::size_t>(step));
    if (copy == RangeCopy::kReadFailed) {
      // A failing input is not the writer's fault, so it goes without Check and without a message.
      input_failed_ = true;
      return false;
    }
    // Any other result than kCopied is a write failure and is reported through Check.
    if (!Check(copy == RangeCopy::kCopied)) return false;
  }
  return true;
}

bool OutputFile::GoOn() {
  // The next question comes kStopCheckBytes past the bytes counted so far.
  next_stop_check_ = bytes_ + kStopCheckBytes;
  return !run_.StopRequested();
}

bool OutputFile::SyncToDisk() { return Check(writer_.SyncToDisk()); }

bool OutputFile::Commit() {
  // A stop gives false without a message, and the writer is never committed.
  if (run_.StopRequested()) return false;
  return Check(writer_.Commit());
}

void OutputFile::ReportHeld() {
  hold_report_ = false;
  // Check(false) reports the held failure now, once at most, since reported_ guards it.
  if (held_) Check(false);
}

bool OutputFile::Check(bool ok) {
  // While reports are held, a failure is only remembered for ReportHeld.
  if (!ok && hold_report_) {
    held_ = true;
    return ok;
  }
  if (!ok && !reported_) {
    reported_ = true;
    // A buffer that could not be had is memory, not the disk.
    if (writer_.error() == ENOMEM) {
      ShowMessage(run_, texts::kOutOfMemory);
      return ok;
    }
    std::string detail = writer_.path();
    if (!writer_.kept_path().empty()) {
      detail.append("\n").append(texts::kResultKeptIn).append(writer_.kept_path());
    }
    ShowFailure(run_, texts::kCannotWrite, detail, writer_.error(), true);
  }
  return ok;
}

bool WatchedText::Refresh() {
  // The first call passes 0 so that it always gets a text; later calls pass the version last seen.
  std::optional<FieldText> now = run_.Read(field_, read_ ? version_ : 0);
  if (!now) return false;
  read_ = true;
  version_ = now->version;
  std::optional<Text> text = TextIn(now->text, working_);
  // A text that will not convert still counts as new: ok_ goes false and the text is empty.
  ok_ = text.has_value();
  text_ = std::move(text).value_or(Text());
  return true;
}

std::optional<Text> TextIn(std::string_view typed, Encoding working) {
  // Only GBK converts; any other working encoding keeps the typed UTF-8.
  if (working == Encoding::kGbk) return Utf8ToGbk(typed);
  return Text(typed);
}

std::optional<std::int32_t> ReadPositiveCount(const Run& run, Field field,
                                              std::string_view below_one) {
  // The field is always converted to GBK, whatever the run's working encoding.
  const std::optional<Text> text = Utf8ToGbk(run.Current(field));
  if (!text) {
    ShowMessage(run, texts::kNotGbk);
    return std::nullopt;
  }
  const std::int32_t count = TextToInt(*text);
  if (count < 1) {
    run.ShowMessage(below_one);
    return std::nullopt;
  }
  return count;
}

RunOutcome GuardMemory(const Run& run, const std::function<RunOutcome()>& body) {
  try {
    // Only bad_alloc and length_error are caught; any other exception goes on to the caller.
    return body();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  ShowMessage(run, texts::kOutOfMemory);
  return RunOutcome::kStopped;
}

RunOutcome FinishOutput(const Run& run, OutputFile& out, std::string_view prefix,
                        std::int64_t start_ms, const RunSummary& summary) {
  // The commit comes first: progress is finished and the summary told only for an output in place.
  if (!out.Commit()) return RunOutcome::kStopped;
  run.progress().Finish();
  RunSummary told = summary;
  // The summary is copied so that the cut flag of out can be set in it.
  told.cut = out.cut();
  run.ReportSummary(told);
  run.SetStatus(ClosingStatus(prefix, start_ms));
  if (out.cut()) run.ShowMessage(texts::LinesCutMessage());
  return RunOutcome::kDone;
}

RunOutcome RunAfterSaveDialog(const Run& run, const RunCheck& check, const RunBody& body) {
  std::optional<SaveAnswer> output;
  if (run.request().output_path) {
    // A path in the request takes the place of the dialog, with no second answer.
    output = SaveAnswer{*run.request().output_path, std::nullopt};
  } else {
    output = run.observer().AskSavePath();
  }
  if (!output) return RunOutcome::kCancelled;
  // check runs only once the output is known, and only when it was given.
  if (check && !check(run)) return RunOutcome::kStopped;
  return GuardMemory(run, [&] { return body(*output); });
}

RunOutcome RunTextCourse(const Run& run, const RunCheck& check, const TextProcess& process,
                         OddByte odd) {
  return RunAfterSaveDialog(run, check, [&](const SaveAnswer& output_path) {
    // The start is taken inside the body, so the time told leaves out the dialog.
    const std::int64_t start = MonotonicMilliseconds();
    if (run.StopRequested()) return RunOutcome::kStopped;
    run.SetStatus(texts::kReadingInput);
    const std::optional<InputText> input = ReadInputText(run, run.InputPath(), odd);
    if (!input || run.StopRequested()) return RunOutcome::kStopped;
    run.SetStatus(texts::kReading);
    // Checked after the stop, so that a stopped read is told as a stop.
    if (input->text.empty()) return RunOutcome::kNoLines;  // no lines in any format
    OutputFile output(run, output_path.path, input->format);
    if (!output.ok()) return RunOutcome::kStopped;
    if (!process(input->text, output)) return RunOutcome::kStopped;
    // The odd byte goes after everything process wrote, as the output's last byte.
    if (!output.AppendOddByte(*input, odd)) return RunOutcome::kStopped;
    RunSummary summary;
    summary.bytes_read = input->file_bytes;
    summary.bytes_written = output.bytes();
    summary.lines_read = output.lines_read();
    // Lines written are set only when lines went out or process told its counts; otherwise the
    // summary keeps its own value.
    if (output.lines() > 0 || summary.lines_read) summary.lines_written = output.lines();
    return FinishOutput(run, output, texts::kProcessedIn, start, summary);
  });
}

}  // namespace mirelant::ops
