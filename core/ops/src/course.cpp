#include "course.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "mirelant/ops/settings.h"

namespace mirelant::ops {

namespace {

// Output bytes between two questions whether the run is to stop.
constexpr std::int64_t kStopCheckBytes = std::int64_t{8} << 20;

}  // namespace

void ShowMessage(Host& host, std::string_view msg, std::string_view detail) {
  std::string text(msg);
  text.append(detail);
  host.ShowMessage(text);
}

std::optional<DecodedText> ReadInputText(Host& host, const std::string& path) {
  std::optional<ProgressMeter> meter;  // once the file's size is known
  ReadResult read = ReadWholeFile(path, [&](std::size_t done, std::size_t total) {
    if (total == 0) return;
    if (!meter) meter.emplace(host, static_cast<std::int64_t>(total));
    meter->Advance(static_cast<std::int64_t>(done));
  });
  host.ReportProgress(0, 0);  // how long the next step takes is not known
  switch (read.status) {
    case ReadStatus::kOk: {
      DecodedText decoded = DecodeText(std::move(read.bytes), host.InputFormatChoice());
      host.ShowInputFormat(decoded.format);
      return decoded;
    }
    case ReadStatus::kCannotRead:
      ShowMessage(host, texts::kCannotRead, path);
      return std::nullopt;
    case ReadStatus::kOutOfMemory:
      ShowMessage(host, texts::kOutOfMemory);
      return std::nullopt;
  }
  return std::nullopt;
}

ProgressMeter::ProgressMeter(Host& host, std::int64_t total) : host_(host), total_(total) {
  Report(0);
}

bool ProgressMeter::Report(std::int64_t done) {
  host_.ReportProgress(std::min(done, total_), total_);
  // The next report once another hundredth is done, and the last at the total.
  next_ = std::min(done + std::max<std::int64_t>(1, total_ / 100), std::max(total_, done + 1));
  return !host_.StopRequested();
}

OutputFile::OutputFile(Host& host, std::string path, const TextFormat& format, bool hold_report)
    : host_(host),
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
    const RangeCopy copy =
        writer_.AppendFileRange(fd, offset + done, static_cast<std::size_t>(step));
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
  return !host_.StopRequested();
}

bool OutputFile::Commit() {
  if (host_.StopRequested()) return false;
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
    ShowMessage(host_, texts::kCannotWrite, detail);
  }
  return ok;
}

bool WatchedText::Refresh() {
  const std::uint64_t version = host_.ControlVersion(control_);
  if (read_ && version == version_) return false;
  read_ = true;
  version_ = version;
  std::optional<Text> text = ControlTextIn(host_, control_, working_);
  ok_ = text.has_value();
  text_ = std::move(text).value_or(Text());
  return true;
}

std::optional<Text> ControlTextIn(Host& host, Control control, Encoding working) {
  if (working == Encoding::kGbk) return host.ControlText(control);
  return host.ControlUtf8(control);
}

std::optional<Text> ReadControl(Host& host, Control control, Encoding working) {
  std::optional<Text> text = ControlTextIn(host, control, working);
  if (!text) ShowMessage(host, texts::kNotGbk);
  return text;
}

bool ControlFilled(Host& host, Control control) { return !host.ControlUtf8(control).empty(); }

std::optional<std::int32_t> ReadPositiveCount(Host& host, Control control,
                                              std::string_view below_one) {
  const std::optional<Text> text = ReadControl(host, control);
  if (!text) return std::nullopt;
  const std::int32_t count = TextToInt(*text);
  if (count < 1) {
    host.ShowMessage(below_one);
    return std::nullopt;
  }
  return count;
}

RunOutcome GuardMemory(Host& host, const std::function<RunOutcome()>& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  ShowMessage(host, texts::kOutOfMemory);
  return RunOutcome::kStopped;
}

RunOutcome FinishOutput(Host& host, OutputFile& out, std::string_view prefix, std::int64_t start_ms,
                        const RunSummary& summary) {
  if (!out.Commit()) return RunOutcome::kStopped;
  RunSummary told = summary;
  told.cut = out.cut();
  host.ReportSummary(told);
  host.SetStatus(ClosingStatus(prefix, start_ms));
  if (out.cut()) host.ShowMessage(texts::kLinesCut);
  return RunOutcome::kDone;
}

RunOutcome RunAfterSaveDialog(Host& host, const RunCheck& check, const RunBody& body) {
  const std::optional<std::string> output_path = host.AskSavePath();
  if (!output_path) return RunOutcome::kCancelled;
  if (check && !check(host)) return RunOutcome::kStopped;
  return GuardMemory(host, [&] { return body(*output_path); });
}

RunOutcome RunTextCourse(Host& host, const RunCheck& check, const TextProcess& process) {
  return RunAfterSaveDialog(host, check, [&](const std::string& output_path) {
    const std::int64_t start = MonotonicMilliseconds();
    if (host.StopRequested()) return RunOutcome::kStopped;
    const std::optional<DecodedText> input = ReadInputText(host, host.InputPath());
    if (!input || host.StopRequested()) return RunOutcome::kStopped;
    host.SetStatus(texts::kReading);
    if (input->text.empty()) return RunOutcome::kNoLines;  // no lines in any format
    OutputFile output(host, output_path, input->format);
    if (!output.ok()) return RunOutcome::kStopped;
    if (!process(input->text, output)) return RunOutcome::kStopped;
    RunSummary summary;
    summary.bytes_read = static_cast<std::int64_t>(input->text.size());
    summary.bytes_written = output.bytes();
    summary.lines_read = output.lines_read();
    if (output.lines() > 0 || summary.lines_read) summary.lines_written = output.lines();
    return FinishOutput(host, output, texts::kProcessedIn, start, summary);
  });
}

}  // namespace mirelant::ops
