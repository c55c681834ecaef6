#include "course.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "mirelant/ops/settings.h"

namespace mirelant::ops {

void ShowMessage(Host& host, std::string_view msg, std::string_view detail) {
  std::string text(msg);
  text.append(detail);
  host.ShowMessage(text);
}

std::optional<Text> ReadInputText(Host& host, const std::string& path) {
  std::optional<ProgressMeter> meter;  // once the file's size is known
  ReadResult read = ReadWholeFile(path, [&](std::size_t done, std::size_t total) {
    if (total == 0) return;
    if (!meter) meter.emplace(host, static_cast<std::int64_t>(total));
    meter->Advance(static_cast<std::int64_t>(done));
  });
  host.ReportProgress(0, 0);  // how long the next step takes is not known
  switch (read.status) {
    case ReadStatus::kOk:
      return BytesToText(std::move(read.bytes));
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

OutputFile::OutputFile(Host& host, std::string path) : host_(host), writer_(std::move(path)) {
  Check(writer_.ok());
}

bool OutputFile::GoOn() {
  constexpr std::int64_t kStopCheckBytes = std::int64_t{8} << 20;
  next_stop_check_ = bytes_ + kStopCheckBytes;
  return !host_.StopRequested();
}

bool OutputFile::Commit() {
  if (host_.StopRequested()) return false;
  return Check(writer_.Commit());
}

bool OutputFile::Check(bool ok) {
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

bool AppendPickedLines(OutputFile& out, const LineList& lines,
                       const std::vector<std::uint32_t>& picks) {
  // Picks jump around a large input: fetch each line's bounds and then its bytes
  // ahead of use, so the cache misses overlap.
  constexpr std::size_t kBoundsAhead = 16;
  constexpr std::size_t kBytesAhead = 8;
  const std::size_t n = picks.size();
  for (std::size_t j = 0; j < n; ++j) {
    if (j + kBoundsAhead < n) lines.PrefetchBounds(picks[j + kBoundsAhead]);
    if (j + kBytesAhead < n) lines.PrefetchBytes(picks[j + kBytesAhead]);
    if (!out.AppendLine(lines[picks[j]])) return false;
  }
  return true;
}

bool WatchedText::Refresh() {
  const std::uint64_t version = host_.ControlVersion(control_);
  if (read_ && version == version_) return false;
  read_ = true;
  version_ = version;
  std::optional<Text> text = host_.ControlText(control_);
  ok_ = text.has_value();
  text_ = std::move(text).value_or(Text());
  return true;
}

std::optional<Text> ReadControl(Host& host, Control control) {
  std::optional<Text> text = host.ControlText(control);
  if (!text) ShowMessage(host, texts::kNotGbk);
  return text;
}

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

RunOutcome RunLineCourse(Host& host, const RunCheck& check, const LineProcess& process) {
  return RunTextCourse(host, check, [&process](TextView text, OutputFile& output) {
    return process(SplitLines(text), output);
  });
}

RunOutcome RunTextCourse(Host& host, const RunCheck& check, const TextProcess& process) {
  return RunAfterSaveDialog(host, check, [&](const std::string& output_path) {
    const std::int64_t start = MonotonicMilliseconds();
    if (host.StopRequested()) return RunOutcome::kStopped;
    const std::optional<Text> text = ReadInputText(host, host.InputPath());
    if (!text || host.StopRequested()) return RunOutcome::kStopped;
    host.SetStatus(texts::kReading);
    if (text->empty()) return RunOutcome::kNoLines;  // SplitLines gives no lines
    OutputFile output(host, output_path);
    if (!output.ok() || !process(*text, output)) return RunOutcome::kStopped;
    RunSummary summary;
    summary.bytes_read = static_cast<std::int64_t>(text->size());
    summary.bytes_written = output.bytes();
    if (output.lines() > 0) summary.lines_written = output.lines();
    return FinishOutput(host, output, texts::kProcessedIn, start, summary);
  });
}

}  // namespace mirelant::ops
