#include "mirelant/ops/split.h"

#include <sys/types.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "course.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/format.h"
#include "mirelant/text/lines.h"
#include "mirelant/text/syscalls.h"
#include "mirelant/text/text_blocks.h"

namespace mirelant::ops {

namespace {

// The part count from 编辑框_分割份数, or nothing (after the message) when it
// is below 1 or not a text GBK can hold.
std::optional<std::int32_t> ReadPartCount(Host& host) {
  return ReadPositiveCount(host, Control::kPartCount, texts::kNeedPartCount);
}

// The lines of an input as one pass over its blocks counts them, and where in
// the file some of them start.
struct LineCount {
  std::size_t lines = 0;
  bool ends_with_break = true;  // whether the last line has its line end
  std::size_t step = 0;
  std::vector<std::int64_t> marks;  // file offsets of lines 0, step, 2 * step, ...
  std::int64_t text_end = 0;        // the file offset where the text ends
};

// Counts the lines of the text reader hands out in format. The text starts
// after the mark of the format, if any: a UTF-8 mark holds no line end, so the
// walk may pass over it.
std::optional<LineCount> CountInputLines(TextBlockReader& reader, const TextFormat& format,
                                         std::size_t step) {
  LineCount count;
  count.step = step;
  const auto begin =
      static_cast<std::int64_t>(format.byte_order_mark ? ByteOrderMark(format.encoding).size() : 0);
  count.marks.push_back(begin);
  const auto break_size = static_cast<std::int64_t>(LineBreakOf(format.line_end).size());
  std::size_t breaks_seen = 0;
  std::size_t next_mark = step;     // the line whose start is remembered next
  std::int64_t last_start = begin;  // where the line after the last break starts
  std::int64_t base = 0;            // the file offset of the block
  for (TextView block = reader.Next(); !block.empty(); block = reader.Next()) {
    ForEachBreakBlockFrom(
        block, 0,
        [&](std::size_t at, std::uint64_t breaks) {
          const std::int64_t offset = base + static_cast<std::int64_t>(at) + break_size;
          const auto in_block = static_cast<std::size_t>(std::popcount(breaks));
          // Line k starts after break k: remember it where a mark falls here.
          for (; next_mark <= breaks_seen + in_block; next_mark += step) {
            std::uint64_t rest = breaks;
            for (std::size_t k = breaks_seen + 1; k < next_mark; ++k) rest &= rest - 1;
            count.marks.push_back(offset + static_cast<std::int64_t>(std::countr_zero(rest)));
          }
          breaks_seen += in_block;
          last_start = offset + static_cast<std::int64_t>(std::bit_width(breaks)) - 1;
          return true;
        },
        format);
    base += static_cast<std::int64_t>(block.size());
  }
  if (!reader.ok()) return std::nullopt;
  count.text_end = std::max(base, begin);
  count.ends_with_break = last_start >= count.text_end;
  count.lines = breaks_seen + (count.ends_with_break ? 0 : 1);
  return count;
}

// Finds where lines start by reading the file at offsets: from a line start
// it knows, it walks on a number of lines through a window of the file that
// later walks use again as long as they start inside it.
class LineSeeker {
 public:
  LineSeeker(int fd, const TextFormat& format, std::int64_t text_end, std::size_t window)
      : fd_(fd), format_(format), text_end_(text_end), window_(std::max<std::size_t>(window, 64)) {}

  // Where the line count lines after the one starting at from starts; nothing
  // when the file does not hold those lines (any more) or cannot be read.
  std::optional<std::int64_t> Skip(std::int64_t from, std::size_t count) {
    while (count > 0) {
      const bool held = from >= at_ && from < at_ + static_cast<std::int64_t>(buffer_.size());
      if (!held && !Fill(from)) return std::nullopt;
      const TextView rest = TextView(buffer_).substr(static_cast<std::size_t>(from - at_));
      const bool to_text_end = at_ + static_cast<std::int64_t>(buffer_.size()) == text_end_;
      const LineRun run = SkipLines(rest, 0, count, format_);
      if (run.lines == count && (run.ended_with_break || to_text_end)) {
        return from + static_cast<std::int64_t>(run.end);
      }
      if (to_text_end) return std::nullopt;  // fewer lines than were counted
      // The window ends inside a line: walk on from its start.
      const std::size_t whole = run.lines - (run.ended_with_break ? 0 : 1);
      if (whole == 0) {
        if (from == at_) window_ *= 2;  // a line longer than the window
        if (!Fill(from)) return std::nullopt;
        continue;
      }
      const std::size_t end =
          run.ended_with_break ? run.end : SkipLines(rest, 0, whole, format_).end;
      from += static_cast<std::int64_t>(end);
      count -= whole;
    }
    return from;
  }

 private:
  // Reads the window that starts at offset at.
  bool Fill(std::int64_t at) {
    const std::int64_t size = std::min(static_cast<std::int64_t>(window_), text_end_ - at);
    if (size <= 0) return false;
    buffer_.resize(static_cast<std::size_t>(size));
    at_ = at;
    const SysCalls& sys = CurrentSysCalls();
    for (std::size_t got = 0; got < buffer_.size();) {
      const ssize_t r = sys.pread(fd_, buffer_.data() + got, buffer_.size() - got,
                                  static_cast<off_t>(at + static_cast<std::int64_t>(got)));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        buffer_.clear();
        return false;
      }
      got += static_cast<std::size_t>(r);
    }
    return true;
  }

  int fd_;
  TextFormat format_;
  std::int64_t text_end_;
  std::size_t window_;
  std::string buffer_;
  std::int64_t at_ = 0;  // the file offset of the window
};

// Writes the parts one after the other, each from a byte range of the input
// copied as it stands, and puts each in place before the next one is begun.
class PartWriter {
 public:
  PartWriter(Host& host, const std::string& path, TextBlockReader& input, const LineCount& count,
             const TextFormat& format, std::size_t block_bytes)
      : host_(host),
        path_(path),
        input_(input),
        count_(count),
        format_(format),
        seeker_(input.descriptor(), format, count.text_end, block_bytes) {}

  bool Run(std::size_t parts, std::size_t written) {
    const std::size_t base = count_.lines / parts;
    const std::size_t larger = count_.lines % parts;  // how many parts hold one line more
    std::size_t line = 0;                             // the first line of the part
    std::int64_t begin = count_.marks.front();        // where it starts
    for (std::size_t i = 0; i < written; ++i) {
      const std::size_t next = line + base + (i < larger ? 1 : 0);
      const std::optional<std::int64_t> end = StartOf(next, line, begin);
      if (!end) return InputChanged();
      OutputFile out(host_, PartFileName(host_.InputPath(), static_cast<std::int32_t>(i + 1)),
                     format_);
      if (!out.ok()) return false;
      if (!out.AppendFileRange(input_.descriptor(), begin, *end - begin)) {
        return out.input_failed() ? InputChanged() : false;
      }
      // The text's last line gets its line end.
      if (next > line && next == count_.lines && !count_.ends_with_break &&
          !out.Append(LineBreakOf(format_.line_end))) {
        return false;
      }
      if (!input_.StillAsOpened()) return InputChanged();
      if (!out.Commit()) return false;
      line = next;
      begin = *end;
    }
    return true;
  }

 private:
  // Where line target starts, walked from the nearer known line start before
  // it: a remembered one, or known, starting at offset known_at.
  std::optional<std::int64_t> StartOf(std::size_t target, std::size_t known,
                                      std::int64_t known_at) {
    if (target >= count_.lines) return count_.text_end;
    const std::size_t mark = target / count_.step;
    if (mark * count_.step > known) {
      known = mark * count_.step;
      known_at = count_.marks[mark];
    }
    return seeker_.Skip(known_at, target - known);
  }

  // The input gave other lines than when it was counted.
  bool InputChanged() {
    ShowMessage(host_, texts::kCannotRead, path_);
    return false;
  }

  Host& host_;
  const std::string& path_;
  TextBlockReader& input_;
  const LineCount& count_;
  const TextFormat& format_;
  LineSeeker seeker_;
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
// one pass that marks every 65536th line start, never listed.
bool SplitHeldText(Host& host, const DecodedText& input, std::size_t parts, std::size_t written) {
  const LineIndex index(input.text, 65536, input.format);
  const std::size_t base = index.lines() / parts;
  const std::size_t larger = index.lines() % parts;  // how many parts hold one line more
  std::size_t next = 0;
  for (std::size_t i = 0; i < written; ++i) {
    const std::size_t size = base + (i < larger ? 1 : 0);
    const std::string path = PartFileName(host.InputPath(), static_cast<std::int32_t>(i + 1));
    if (!WritePart(host, path, input, index, next, size)) return false;
    next += size;
  }
  return true;
}

RunOutcome SplitIntoParts(Host& host, const SplitTuning& tuning) {
  const std::int64_t start = MonotonicMilliseconds();
  const std::optional<std::int32_t> parts = ReadPartCount(host);
  if (!parts) return RunOutcome::kStopped;
  const auto written = static_cast<std::size_t>(std::min<std::int64_t>(*parts, kMaxParts));
  const std::string path = host.InputPath();
  // GBK and UTF-8 stream; UTF-16 must be decoded and is split as a text held
  // whole, in its own format.
  const std::optional<TextFormat> format = StreamableFormat(path, host.InputFormatChoice());
  if (!format) {
    const std::optional<DecodedText> input = ReadInputText(host, path);
    if (!input) return RunOutcome::kStopped;
    {
      host.SetStatus(texts::kReading);
      if (!SplitHeldText(host, *input, static_cast<std::size_t>(*parts), written)) {
        return RunOutcome::kStopped;
      }
      host.SetStatus(ClosingStatus(texts::kProcessedIn, start));
      return RunOutcome::kDone;
    }
  }
  host.ShowInputFormat(*format);
  // Only the line count and the part boundaries matter: one pass counts the
  // lines, then each part's bytes are copied from the same open file.
  TextBlockReader reader(path, tuning.block_bytes, format->encoding);
  const std::optional<LineCount> count =
      CountInputLines(reader, *format, std::max<std::size_t>(tuning.mark_step, 1));
  if (!count) {
    ShowMessage(host, texts::kCannotRead, path);
    return RunOutcome::kStopped;
  }
  host.SetStatus(texts::kReading);
  PartWriter writer(host, path, reader, *count, *format, tuning.block_bytes);
  if (!writer.Run(static_cast<std::size_t>(*parts), written)) return RunOutcome::kStopped;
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

std::vector<Worker> PrepareSplit(Host& host) { return PrepareSplit(host, SplitTuning{}); }

std::vector<Worker> PrepareSplit(Host& host, const SplitTuning& tuning) {
  if (!CheckInputPath(host) || !ReadPartCount(host)) return {};
  return {[&host, tuning] {
    return GuardMemory(host, [&host, &tuning] { return SplitIntoParts(host, tuning); });
  }};
}

}  // namespace mirelant::ops
