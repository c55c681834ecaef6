#include "course.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <new>
#include <stdexcept>

#include "mirelant/ops/settings.h"
#include "mirelant/text/gbk.h"
#include "mirelant/text/syscalls.h"

namespace mirelant::ops {

namespace {

// Output bytes between two questions whether the run is to stop.
constexpr std::int64_t kStopCheckBytes = std::int64_t{8} << 20;

}  // namespace

std::string Run::Current(Field field) const {
  if (request_.live) {
    if (std::optional<FieldText> now = request_.live(field, 0)) return std::move(now->text);
  }
  return FieldOf(request_, field);
}

std::optional<FieldText> Run::Read(Field field, std::uint64_t seen) const {
  if (request_.live) {
    std::optional<FieldText> now = request_.live(field, seen);
    // A form without the field leaves the request's own value.
    if (now || seen != 0) return now;
  }
  if (seen == 1) return std::nullopt;
  return FieldText{FieldOf(request_, field), 1};
}

void ShowMessage(const Run& run, std::string_view msg, std::string_view detail) {
  std::string text(msg);
  text.append(detail);
  run.ShowMessage(text);
}

std::optional<DecodedText> ReadInputText(const Run& run, const std::string& path,
                                         bool show_format) {
  std::optional<ProgressMeter> meter;  // once the file's size is known
  ReadResult read = ReadWholeFile(path, [&](std::size_t done, std::size_t total) {
    if (total == 0) return;
    if (!meter) meter.emplace(run, static_cast<std::int64_t>(total));
    meter->Advance(static_cast<std::int64_t>(done));
  });
  run.ReportProgress(0, 0);  // how long the next step takes is not known
  switch (read.status) {
    case ReadStatus::kOk: {
      DecodedText decoded = DecodeText(std::move(read.bytes), run.InputFormatChoice());
      if (show_format) run.ShowInputFormat(decoded.format);
      return decoded;
    }
    case ReadStatus::kCannotRead:
      ShowMessage(run, texts::kCannotRead, path);
      return std::nullopt;
    case ReadStatus::kOutOfMemory:
      ShowMessage(run, texts::kOutOfMemory);
      return std::nullopt;
  }
  return std::nullopt;
}

bool NotRegularFile(const std::string& path) {
  struct stat info {};
  return CurrentSysCalls().fstatat(AT_FDCWD, path.c_str(), &info, 0) == 0 && !S_ISREG(info.st_mode);
}

ProgressMeter::ProgressMeter(const Run& run, std::int64_t total) : run_(run), total_(total) {
  Report(0);
}

bool ProgressMeter::Report(std::int64_t done) {
  run_.ReportProgress(std::min(done, total_), total_);
  // The next report once another hundredth is done, and the last at the total.
  next_ = std::min(done + std::max<std::int64_t>(1, total_ / 100), std::max(total_, done + 1));
  return !run_.StopRequested();
}

OutputFile::OutputFile(const Run& run, std::string path, const TextFormat& format, bool hold_report)
    : run_(run),
      writer_(std::move(path)),
      format_(format),
      utf16_(format.encoding == Encoding::kUtf16Le || format.encoding == Encoding::kUtf16Be),
      hold_report_(hold_report) {
  if (Check(writer_.ok()) && format.byte_order_mark) {
    Check(writer_.Append(ByteOrderMark(format.encoding)));
  }
}

bool OutputFile::Append(std::string_view text) {
  bytes_ += static_cast<std::int64_t>(text.size());
  if (bytes_ >= next_stop_check_ && !GoOn()) return false;
  if (!utf16_) return Check(writer_.Append(text));
  encoded_.clear();
  AppendEncoded(encoded_, text, format_.encoding);
  return Check(writer_.Append(encoded_));
}

bool OutputFile::AppendLine(std::string_view line) {
  ++lines_;
  const std::string_view line_end = LineBreakOf(format_.line_end);
  if (utf16_) return Append(line) && Append(line_end);
  bytes_ += static_cast<std::int64_t>(line.size() + line_end.size());
  if (bytes_ >= next_stop_check_ && !GoOn()) return false;
  return Check(writer_.AppendLine(line, line_end));
}

bool OutputFile::AppendFileRange(int fd, std::int64_t offset, std::int64_t size) {
  // In steps, so that a stop asked for is seen as often as with Append.
  for (std::int64_t done = 0; done < size; done += kStopCheckBytes) {
    const std::int64_t step = std::min(kStopCheckBytes, size - done);
    bytes_ += step;
    if (bytes_ >= next_stop_check_ && !GoOn()) return false;
    using RangeCopy = AtomicFileWriter::RangeCopy;
    const RangeCopy copy = writer_.AppendFileRange(fd, static_cast<off_t>(offset + done),
                                                   static_cast<std::size_t>(step));
    if (copy == RangeCopy::kReadFailed) {
      input_failed_ = true;
      return false;
    }
    if (!Check(copy == RangeCopy::kCopied)) return false;
  }
  return true;
}

bool OutputFile::GoOn() {
  next_stop_check_ = bytes_ + kStopCheckBytes;
  return !run_.StopRequested();
}

bool OutputFile::Commit() {
  if (run_.StopRequested()) return false;
  return Check(writer_.Commit());
}

void OutputFile::ReportHeld() {
  hold_report_ = false;
  if (held_) Check(false);
}

bool OutputFile::Check(bool ok) {
  if (!ok && hold_report_) {
    held_ = true;
    return ok;
  }
  if (!ok && !reported_) {
    reported_ = true;
    std::string detail = writer_.path();
    if (!writer_.kept_path().empty()) {
      detail.append("\n").append(texts::kResultKeptIn).append(writer_.kept_path());
    }
    ShowMessage(run_, texts::kCannotWrite, detail);
  }
  return ok;
}

bool WatchedText::Refresh() {
  std::optional<FieldText> now = run_.Read(field_, read_ ? version_ : 0);
  if (!now) return false;
  read_ = true;
  version_ = now->version;
  std::optional<Text> text = TextIn(now->text, working_);
  ok_ = text.has_value();
  text_ = std::move(text).value_or(Text());
  return true;
}

std::optional<Text> TextIn(std::string_view typed, Encoding working) {
  if (working == Encoding::kGbk) return Utf8ToGbk(typed);
  return Text(typed);
}

std::optional<std::int32_t> ReadPositiveCount(const Run& run, Field field,
                                              std::string_view below_one) {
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
    return body();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  ShowMessage(run, texts::kOutOfMemory);
  return RunOutcome::kStopped;
}

RunOutcome FinishOutput(const Run& run, OutputFile& out, std::string_view prefix,
                        std::int64_t start_ms, const RunSummary& summary) {
  if (!out.Commit()) return RunOutcome::kStopped;
  RunSummary told = summary;
  told.cut = out.cut();
  run.ReportSummary(told);
  run.SetStatus(ClosingStatus(prefix, start_ms));
  if (out.cut()) run.ShowMessage(texts::LinesCutMessage());
  return RunOutcome::kDone;
}

RunOutcome RunAfterSaveDialog(const Run& run, const RunCheck& check, const RunBody& body) {
  std::optional<SaveAnswer> output;
  if (run.request().output_path) {
    output = SaveAnswer{*run.request().output_path, std::nullopt};
  } else {
    output = run.observer().AskSavePath();
  }
  if (!output) return RunOutcome::kCancelled;
  if (check && !check(run)) return RunOutcome::kStopped;
  return GuardMemory(run, [&] { return body(*output); });
}

RunOutcome RunTextCourse(const Run& run, const RunCheck& check, const TextProcess& process) {
  return RunAfterSaveDialog(run, check, [&](const SaveAnswer& output_path) {
    const std::int64_t start = MonotonicMilliseconds();
    if (run.StopRequested()) return RunOutcome::kStopped;
    const std::optional<DecodedText> input = ReadInputText(run, run.InputPath());
    if (!input || run.StopRequested()) return RunOutcome::kStopped;
    run.SetStatus(texts::kReading);
    if (input->text.empty()) return RunOutcome::kNoLines;  // no lines in any format
    OutputFile output(run, output_path.path, input->format);
    if (!output.ok()) return RunOutcome::kStopped;
    if (!process(input->text, output)) return RunOutcome::kStopped;
    RunSummary summary;
    summary.bytes_read = static_cast<std::int64_t>(input->text.size());
    summary.bytes_written = output.bytes();
    summary.lines_read = output.lines_read();
    if (output.lines() > 0 || summary.lines_read) summary.lines_written = output.lines();
    return FinishOutput(run, output, texts::kProcessedIn, start, summary);
  });
}

}  // namespace mirelant::ops
