#include "mirelant/ops/split.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <optional>

#include "course.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/lines.h"
#include "mirelant/text/text_blocks.h"

namespace mirelant::ops {

namespace {

// The part count from 编辑框_分割份数, or nothing (after the message) when it
// is below 1 or not a text GBK can hold.
std::optional<std::int32_t> ReadPartCount(Host& host) {
  return ReadPositiveCount(host, Control::kPartCount, texts::kNeedPartCount);
}

// The lines of the input as one pass over its blocks counts them.
struct LineCount {
  std::size_t lines = 0;
  bool ends_with_break = true;   // whether the last line has its CR LF
  TextBlockReader::Stamp stamp;  // the file as it was counted
};

// Calls on_break(block, cr) for every line break of every block read by
// reader; on_block_end after each block. False when the input could not be
// read.
template <typename OnBreak, typename OnBlockEnd>
bool WalkInputBreaks(TextBlockReader& reader, OnBreak&& on_break, OnBlockEnd&& on_block_end) {
  for (TextView block = reader.Next(); !block.empty(); block = reader.Next()) {
    bool go_on = true;
    ForEachBreakBlockFrom(block, 0, [&](std::size_t base, std::uint64_t breaks) {
      for (; breaks != 0 && go_on; breaks &= breaks - 1) {
        go_on = on_break(block, base + static_cast<std::size_t>(std::countr_zero(breaks)));
      }
      return go_on;
    });
    if (!go_on || !on_block_end(block)) break;
  }
  return reader.ok();
}

std::optional<LineCount> CountInputLines(const std::string& path) {
  LineCount count;
  TextBlockReader reader(path);
  count.stamp = reader.stamp();
  bool tail = false;  // bytes after the last line break so far
  std::size_t after_break = 0;
  const bool ok = WalkInputBreaks(
      reader,
      [&](TextView, std::size_t cr) {
        ++count.lines;
        after_break = cr + 2;
        tail = false;
        return true;
      },
      [&](TextView block) {
        tail = tail || after_break < block.size();
        after_break = 0;
        return true;
      });
  if (!ok) return std::nullopt;
  count.lines += tail ? 1 : 0;
  count.ends_with_break = !tail;
  return count;
}

// Writes the parts one after the other while the input's blocks stream by: the
// bytes of each block go to the part that holds their lines, and a part is put
// in place as soon as its last line is in. Memory stays at a block or two
// however large the input is.
class PartWriter {
 public:
  PartWriter(Host& host, const LineCount& count, std::size_t parts, std::size_t written)
      : host_(host), count_(count), parts_(parts), written_(written) {}

  bool Run() {
    bool ok = Open();
    if (!ok) return false;
    std::size_t from = 0;  // where the current part's bytes start in the block
    TextBlockReader reader(host_.InputPath());
    // The file as it was counted, and still so when each part is put in place.
    input_ = &reader;
    bool read = reader.ok() && reader.stamp() == count_.stamp;
    read = read && WalkInputBreaks(
                       reader,
                       [&](TextView block, std::size_t cr) {
                         if (left_ > 1) {
                           --left_;
                           return true;
                         }
                         ok = out_->Append(block.substr(from, cr + 2 - from)) && Close(false) &&
                              Open();
                         from = cr + 2;
                         return ok && part_ < written_;
                       },
                       [&](TextView block) {
                         if (ok && part_ < written_ && from < block.size())
                           ok = out_->Append(block.substr(from));
                         from = 0;
                         return ok;
                       });
    if (!ok) return false;
    if (!read) {
      ShowMessage(host_, texts::kCannotRead, host_.InputPath());
      return false;
    }
    if (part_ < written_ && left_ > 0) {  // the text's last line, without CR LF
      if (left_ != 1 || count_.ends_with_break) return InputChanged();
      if (!Close(true) || !Open()) return false;
    }
    // Parts left over are those without lines.
    while (part_ < written_) {
      if (left_ > 0) return InputChanged();
      if (!Close(false) || !Open()) return false;
    }
    return true;
  }

 private:
  // Opens the next part, if any is left to write.
  bool Open() {
    out_.reset();
    if (part_ == written_) return true;
    const std::size_t base = count_.lines / parts_;
    left_ = base + (part_ < count_.lines % parts_ ? 1 : 0);
    out_.emplace(host_, PartFileName(host_.InputPath(), static_cast<std::int32_t>(part_ + 1)));
    return out_->ok();
  }

  // Puts the current part in place, after a CR LF where its last line lacks
  // one, while the input is as it was counted.
  bool Close(bool add_break) {
    if (add_break && !out_->Append(kLineBreak)) return false;
    if (input_ != nullptr && !input_->StillAsOpened()) return InputChanged();
    left_ = 0;
    ++part_;
    return out_->Commit();
  }

  // The input gave other lines than when it was counted.
  bool InputChanged() {
    ShowMessage(host_, texts::kCannotRead, host_.InputPath());
    return false;
  }

  Host& host_;
  const LineCount count_;
  const std::size_t parts_;
  const std::size_t written_;
  std::size_t part_ = 0;  // the part being written (0-based)
  std::size_t left_ = 0;  // its lines not yet complete
  std::optional<OutputFile> out_;
  const TextBlockReader* input_ = nullptr;  // the input of the second pass
};

// Writes one part of a text in another format than GBK with CR LF: lines
// [first, first + size) as they stand (plus a line end where the text's last
// line lacks one), in the input's format.
bool WritePart(Host& host, const std::string& path, const DecodedText& input,
               const LineIndex& index, std::size_t first, std::size_t size) {
  OutputFile out(host, path, input.format);
  if (!out.ok()) return false;
  if (size > 0) {
    const std::size_t begin = index.StartOf(first);
    const std::size_t end = index.StartOf(first + size);
    if (!out.Append(TextView(input.text).substr(begin, end - begin))) return false;
    if (first + size == index.lines() && !index.ends_with_break() &&
        !out.Append(LineBreakOf(input.format.line_end))) {
      return false;
    }
  }
  return out.Commit();
}

// The parts of a text held whole, in its own format: the lines are counted in
// one pass that marks every 65536th line start, never listed. The text's lines,
// or nothing when a part could not be written.
std::optional<std::size_t> SplitHeldText(Host& host, const DecodedText& input, std::size_t parts,
                                         std::size_t written) {
  const LineIndex index(input.text, 65536, input.format);
  const std::size_t base = index.lines() / parts;
  const std::size_t larger = index.lines() % parts;  // how many parts hold one line more
  std::size_t next = 0;
  for (std::size_t i = 0; i < written; ++i) {
    const std::size_t size = base + (i < larger ? 1 : 0);
    const std::string path = PartFileName(host.InputPath(), static_cast<std::int32_t>(i + 1));
    if (!WritePart(host, path, input, index, next, size)) return std::nullopt;
    next += size;
  }
  return index.lines();
}

RunOutcome SplitIntoParts(Host& host) {
  const std::int64_t start = MonotonicMilliseconds();
  const std::optional<std::int32_t> parts = ReadPartCount(host);
  if (!parts) return RunOutcome::kStopped;
  const auto written = static_cast<std::size_t>(std::min<std::int64_t>(*parts, kMaxParts));
  // GBK with CR LF streams; the few other formats are split as a text held
  // whole, in their own format.
  if (!ReadsAsGbkWithCrLf(host.InputPath(), host.InputFormatChoice())) {
    const std::optional<DecodedText> input = ReadInputText(host, host.InputPath());
    if (!input) return RunOutcome::kStopped;
    {
      host.SetStatus(texts::kReading);
      const std::optional<std::size_t> lines =
          SplitHeldText(host, *input, static_cast<std::size_t>(*parts), written);
      if (!lines) return RunOutcome::kStopped;
      RunSummary summary;
      summary.lines_read = static_cast<std::int64_t>(*lines);
      summary.parts = static_cast<std::int64_t>(written);
      host.ReportSummary(summary);
      host.SetStatus(ClosingStatus(texts::kProcessedIn, start));
      return RunOutcome::kDone;
    }
  }
  host.ShowInputFormat(TextFormat{});
  // Only the line count and the part boundaries matter: one pass counts the
  // lines, a second sends each part's bytes on as they are read.
  const std::optional<LineCount> count = CountInputLines(host.InputPath());
  if (!count) {
    ShowMessage(host, texts::kCannotRead, host.InputPath());
    return RunOutcome::kStopped;
  }
  host.SetStatus(texts::kReading);
  PartWriter writer(host, *count, static_cast<std::size_t>(*parts), written);
  if (!writer.Run()) return RunOutcome::kStopped;
  RunSummary summary;
  summary.lines_read = static_cast<std::int64_t>(count->lines);
  summary.parts = static_cast<std::int64_t>(written);
  host.ReportSummary(summary);
  host.SetStatus(ClosingStatus(texts::kProcessedIn, start));
  return RunOutcome::kDone;
}

}  // namespace

std::string PartFileName(const std::string& input_path, std::int32_t i) {
  return input_path + ".bak" + IntToText(i) + ".txt";
}

std::vector<Worker> PrepareSplit(Host& host) {
  if (!CheckInputPath(host) || !ReadPartCount(host)) return {};
  return {[&host] { return GuardMemory(host, [&host] { return SplitIntoParts(host); }); }};
}

}  // namespace mirelant::ops
