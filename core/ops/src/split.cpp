#include "mirelant/ops/split.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "course.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/format.h"
#include "mirelant/text/lines.h"
#include "mirelant/text/syscalls.h"
#include "mirelant/text/text_blocks.h"
#include "parallel.h"

namespace mirelant::ops {

namespace {

// The part count as it stands, or nothing (after the message) when it is
// below 1 or not a text GBK can hold.
std::optional<std::int32_t> ReadPartCount(const Run& run) {
  return ReadPositiveCount(run, Field::kPartCount, texts::kNeedPartCount);
}

// The sizes of the block-wise course (tests make them small).
struct SplitTuning {
  std::size_t block_bytes;
  std::size_t parallel_from;
};

// Whether path names something other than a regular file (links followed):
// a pipe, a device, a folder.
bool NotRegularFile(const std::string& path) {
  FileStatus info;
  return CurrentSysCalls().stat(path.c_str(), &info) == 0 && info.type != FileType::kRegular;
}

// The first of the first parts part files that is the input itself (a hard
// link of it, or the file the input's link leads to), which writing would
// overwrite while it is still read; nothing when none is.
std::optional<std::string> PartThatIsTheInput(const std::string& path, std::size_t parts) {
  const SysCalls& sys = CurrentSysCalls();
  FileStatus input;
  FileStatus name;
  if (sys.stat(path.c_str(), &input) != 0 || input.type != FileType::kRegular) return std::nullopt;
  // Only a file of several names, or one named through a link, can be a part
  // too; no other needs a look at each part's name.
  const bool linked = sys.lstat(path.c_str(), &name) == 0 && name.type == FileType::kLink;
  if (input.links < 2 && !linked) return std::nullopt;
  for (std::size_t i = 1; i <= parts; ++i) {
    std::string part = PartFileName(path, static_cast<std::int32_t>(i));
    FileStatus info;
    if (sys.stat(part.c_str(), &info) == 0 && info.device == input.device && info.id == input.id) {
      return part;
    }
  }
  return std::nullopt;
}

// A line start whose line number is known.
struct LineMark {
  std::size_t line;  // 0-based
  std::int64_t offset;
};

// The lines of an input as one pass over its blocks counts them, and where in
// the file some of them start.
struct LineCount {
  std::size_t lines = 0;
  bool ends_with_break = true;  // whether the last line has its line end
  std::vector<LineMark> marks;  // ascending; the first is line 0
  std::int64_t text_end = 0;    // the file offset where the text ends
};

// The lines of a stretch of the text.
struct StretchCount {
  bool ok = false;
  bool stopped = false;  // the run is to stop: the count is not whole
  std::size_t breaks = 0;
  bool tail = false;            // bytes after its last line break
  std::vector<LineMark> marks;  // line numbers counted from the stretch's first line
  std::int64_t end = 0;         // where the counting stopped: the limit or the text's end
};

// Counts the line breaks in format of the blocks reader hands out (the first
// one at file offset at) from offset begin (a line start) up to limit or the
// text's end, and remembers the first line start of each block, so that any
// line is then found by walking less than a block from one of them. The
// blocks go through detector too. Before every block it asks go_on, with the
// bytes of the stretch counted so far, whether to go on.
StretchCount CountStretch(TextBlockReader& reader, std::int64_t at, std::int64_t begin,
                          std::int64_t limit, const TextFormat& format, FormatDetector& detector,
                          const std::function<bool(std::int64_t)>& go_on) {
  StretchCount count;
  std::int64_t base = at;  // the file offset of the block
  while (base < limit) {
    if (!go_on(std::max<std::int64_t>(base - begin, 0))) {
      count.stopped = true;
      return count;
    }
    const TextView block = reader.Next();
    if (block.empty()) break;
    const auto size = static_cast<std::int64_t>(block.size());
    const std::int64_t from = std::clamp<std::int64_t>(begin - base, 0, size);
    const std::int64_t to = std::min(size, limit - base);
    detector.Feed(block.substr(0, static_cast<std::size_t>(to)));
    const TextView piece =
        block.substr(static_cast<std::size_t>(from),
                     static_cast<std::size_t>(std::max<std::int64_t>(to - from, 0)));
    if (!piece.empty()) {
      const LineRun run = SkipLines(piece, 0, SIZE_MAX, format);
      const std::size_t breaks = run.lines - (run.ended_with_break ? 0 : 1);
      if (breaks > 0) {
        const std::size_t first_end = SkipLines(piece, 0, 1, format).end;
        count.marks.push_back(
            {count.breaks + 1, base + from + static_cast<std::int64_t>(first_end)});
      }
      count.breaks += breaks;
      count.tail = !run.ended_with_break;
    }
    base += size;
  }
  count.ok = reader.ok();
  count.end = std::max(std::min(base, limit), begin);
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

  // A line start after offset at (past 0), found in the window that starts
  // just before it; nothing when the window holds none.
  std::optional<std::int64_t> LineStartAfter(std::int64_t at) {
    if (!Fill(at - 1)) return std::nullopt;
    const std::size_t start = LineStartAtOrAfter(buffer_, 1, format_);
    if (start >= buffer_.size()) return std::nullopt;
    return at_ + static_cast<std::int64_t>(start);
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
                                  at + static_cast<std::int64_t>(got));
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

// Counts the lines of the input reader has open (at path) in format, and
// feeds detector the text. The text starts after the mark of the format, if
// any. A large input is counted in two halves at once, cut at a line start
// near its middle. pace is told a read phase in bytes of the file (the first
// half's as if the second were as far); nothing when it said to stop.
std::optional<LineCount> CountLinesIn(const std::string& path, TextBlockReader& reader,
                                      const TextFormat& format, const SplitTuning& tuning,
                                      FormatDetector& detector, const FormatChoice& choice,
                                      WorkPace& pace) {
  const auto begin =
      static_cast<std::int64_t>(format.byte_order_mark ? ByteOrderMark(format.encoding).size() : 0);
  const std::int64_t size = reader.stamp().size;
  std::optional<std::int64_t> cut;
  if (size >= static_cast<std::int64_t>(tuning.parallel_from) && size / 2 > begin) {
    cut = LineSeeker(reader.descriptor(), format, size, std::size_t{1} << 16)
              .LineStartAfter(size / 2);
  }
  StretchCount first;
  StretchCount second;
  FormatDetector later(choice, false);
  pace.Begin(Phase::kRead, Unit::kBytes, size);
  if (!cut) {
    first = CountStretch(reader, 0, begin, INT64_MAX, format, detector,
                         [&pace](std::int64_t done) { return pace.Advance(done); });
  } else {
    detail::RunInParallel(2, [&](unsigned half) {
      if (half == 0) {
        first = CountStretch(reader, 0, begin, *cut, format, detector, [&](std::int64_t done) {
          return pace.Advance(done * size / std::max<std::int64_t>(*cut, 1));
        });
        return;
      }
      TextBlockReader rest(path, tuning.block_bytes, format.encoding,
                           static_cast<std::size_t>(*cut));
      if (rest.stamp() == reader.stamp()) {
        second = CountStretch(rest, *cut, *cut, INT64_MAX, format, later,
                              [&pace](std::int64_t) { return pace.GoOn(); });
      }
    });
  }
  if (first.stopped || second.stopped || !first.ok || !pace.Advance(size)) return std::nullopt;
  LineCount count;
  count.marks.push_back({0, begin});
  count.marks.insert(count.marks.end(), first.marks.begin(), first.marks.end());
  count.lines = first.breaks;
  bool tail = first.tail;
  count.text_end = first.end;
  if (cut && first.end == *cut) {  // the text goes on past the cut
    if (!second.ok) return std::nullopt;
    detector.Join(later);
    count.marks.push_back({first.breaks, *cut});
    for (const LineMark& mark : second.marks) {
      count.marks.push_back({first.breaks + mark.line, mark.offset});
    }
    count.lines += second.breaks;
    tail = second.tail;
    count.text_end = second.end;
  }
  count.ends_with_break = !tail;
  count.lines += tail ? 1 : 0;
  return count;
}

// Counts the lines of the input at path, opened into reader, in format: the
// format of its first block, which the count checks against the whole text.
// When the rest of the text shows another format (a UTF-8 file with a GBK
// byte far on, say), format becomes the file's, found exactly, and the lines
// are counted again in it.
std::optional<LineCount> CountInputLines(const std::string& path,
                                         std::optional<TextBlockReader>& reader, TextFormat& format,
                                         const FormatChoice& choice, const SplitTuning& tuning,
                                         WorkPace& pace) {
  reader.emplace(path, tuning.block_bytes, format.encoding);
  FormatDetector detector(choice);
  std::optional<LineCount> count =
      CountLinesIn(path, *reader, format, tuning, detector, choice, pace);
  if (!count || detector.format() == format) return count;
  const std::optional<TextFormat> exact = StreamableFormat(path, choice);
  if (!exact) return std::nullopt;  // the file changed under the run
  format = *exact;
  reader.emplace(path, tuning.block_bytes, format.encoding);
  FormatDetector again(choice);
  return CountLinesIn(path, *reader, format, tuning, again, choice, pace);
}

// Writes the parts one after the other, each from a byte range of the input
// copied as it stands, and puts each in place before the next one. Two large
// parts in a row are copied (and sent on to the disk) at the same time, each
// on a core of its own, and still put in place (or told failed) in their
// order.
class PartWriter {
 public:
  PartWriter(const Run& run, const std::string& path, TextBlockReader& input,
             const LineCount& count, const TextFormat& format, const SplitTuning& tuning)
      : run_(run),
        path_(path),
        input_(input),
        count_(count),
        format_(format),
        pair_from_(std::max<std::int64_t>(static_cast<std::int64_t>(tuning.parallel_from / 8), 1)),
        seeker_(input.descriptor(), format, count.text_end, tuning.block_bytes) {}

  // Tells the run's pace a write phase, in bytes of the input copied, and how
  // far it is after every part.
  bool WriteParts(std::size_t parts, std::size_t written) {
    base_ = count_.lines / parts;
    larger_ = count_.lines % parts;
    Part before;  // an empty part just before the first one
    before.end = count_.marks.front().offset;
    ProgressMeter& pace = run_.progress();
    pace.Begin(Phase::kWrite, Unit::kBytes, count_.text_end - before.end);
    const std::int64_t text_begin = before.end;
    for (std::size_t i = 0; i < written;) {
      if (!pace.Advance(before.end - text_begin)) return false;
      Part a;
      if (!Place(a, i, before)) return InputChanged();
      Part b;
      const bool pair = i + 1 < written && a.end - a.begin >= pair_from_ && Place(b, i + 1, a) &&
                        b.end - b.begin >= pair_from_;
      if (!pair) {
        if (!Open(a, false) || !Copy(a) || !Finish(a)) return false;
        before = std::move(a);
        ++i;
        continue;
      }
      if (!Open(a, false)) return false;
      Open(b, true);  // a failure is told once part a is in place
      bool copied[2] = {false, false};
      // Each part also goes to the disk on its own core (Windows flushes a file
      // before it is put in place), so that placing them waits for little.
      detail::RunInParallel(2, [&](unsigned k) {
        Part& part = k == 0 ? a : b;
        copied[k] = CopyBytes(part) && part.out->SyncToDisk();
      });
      if (!copied[0]) return Failed(a);
      if (!Finish(a)) return false;
      b.out->ReportHeld();
      if (!b.out->ok() || !copied[1]) return b.out->ok() ? Failed(b) : false;
      if (!Finish(b)) return false;
      before = std::move(b);
      i += 2;
    }
    return true;
  }

 private:
  // A part: its lines [first, next), its bytes [begin, end), its file.
  struct Part {
    std::size_t index = 0;
    std::size_t first = 0;
    std::size_t next = 0;
    std::int64_t begin = 0;
    std::int64_t end = 0;
    std::unique_ptr<OutputFile> out;
  };

  // Finds the lines and bytes of part index, which follows part before; false
  // when the input no longer holds the lines counted.
  bool Place(Part& part, std::size_t index, const Part& before) {
    part.index = index;
    part.first = before.next;
    part.next = part.first + base_ + (index < larger_ ? 1 : 0);
    part.begin = before.end;
    const std::optional<std::int64_t> end = StartOf(part.next, part.first, part.begin);
    if (!end) return false;
    part.end = *end;
    return true;
  }

  // Opens the part's file (its name from the input path as it now stands).
  bool Open(Part& part, bool hold_report) {
    part.out = std::make_unique<OutputFile>(
        run_, PartFileName(run_.InputPath(), static_cast<std::int32_t>(part.index + 1)), format_,
        hold_report);
    return part.out->ok();
  }

  bool CopyBytes(Part& part) {
    return part.out->ok() &&
           part.out->AppendFileRange(input_.descriptor(), part.begin, part.end - part.begin);
  }

  bool Copy(Part& part) { return CopyBytes(part) || Failed(part); }

  // After a failed copy: the input's message when the input failed (the
  // output's own was told by it).
  bool Failed(const Part& part) { return part.out->input_failed() ? InputChanged() : false; }

  // Ends the text's last line and puts the part in place, while the input is
  // as it was counted.
  bool Finish(Part& part) {
    if (part.next > part.first && part.next == count_.lines && !count_.ends_with_break &&
        !part.out->Append(LineBreakOf(format_.line_end))) {
      return false;
    }
    if (!input_.StillAsOpened()) return InputChanged();
    return part.out->Commit();
  }

  // Where line target starts, walked from the nearer known line start before
  // it: a remembered one, or known, starting at offset known_at.
  std::optional<std::int64_t> StartOf(std::size_t target, std::size_t known,
                                      std::int64_t known_at) {
    if (target >= count_.lines) return count_.text_end;
    const auto after =
        std::upper_bound(count_.marks.begin(), count_.marks.end(), target,
                         [](std::size_t line, const LineMark& mark) { return line < mark.line; });
    const LineMark& mark = *std::prev(after);  // marks start with line 0
    if (mark.line > known) {
      known = mark.line;
      known_at = mark.offset;
    }
    return seeker_.Skip(known_at, target - known);
  }

  // The input gave other lines than when it was counted.
  bool InputChanged() {
    ShowFailure(run_, texts::kCannotRead, path_, kFileChanged, false);
    return false;
  }

  const Run& run_;
  const std::string& path_;
  TextBlockReader& input_;
  const LineCount& count_;
  const TextFormat& format_;
  const std::int64_t pair_from_;  // parts of this many bytes or more go in pairs
  LineSeeker seeker_;
  std::size_t base_ = 0;    // lines of a part
  std::size_t larger_ = 0;  // how many parts hold one line more
};

// Writes one part of a text held whole: lines [first, first + size) as they
// stand (plus a line end where the text's last line lacks one), in the input's
// format; the part with the text's last line ends with the input's odd byte.
bool WritePart(const Run& run, const std::string& path, const DecodedText& input,
               const LineIndex& index, std::size_t first, std::size_t size) {
  OutputFile out(run, path, input.format);
  if (!out.ok()) return false;
  if (size > 0) {
    const std::size_t begin = index.StartOf(first);
    const std::size_t end = index.StartOf(first + size);
    if (!out.Append(TextView(input.text).substr(begin, end - begin))) return false;
    if (first + size == index.lines() &&
        ((!index.ends_with_break() && !out.Append(LineBreakOf(input.format.line_end))) ||
         !out.AppendOddByte(input, OddByte::kKeptAtEnd))) {
      return false;
    }
  }
  return out.Commit();
}

// The parts of a text held whole, in its own format: the lines are counted in
// one pass that marks every 65536th line start, never listed. The text's lines,
// or nothing when a part could not be written.
std::optional<std::size_t> SplitHeldText(const Run& run, const DecodedText& input,
                                         std::size_t parts, std::size_t written) {
  const LineIndex index(input.text, 65536, input.format);
  const std::size_t base = index.lines() / parts;
  const std::size_t larger = index.lines() % parts;  // how many parts hold one line more
  std::size_t next = 0;
  ProgressMeter& pace = run.progress();
  pace.Begin(Phase::kWrite, Unit::kBytes, static_cast<std::int64_t>(input.text.size()));
  for (std::size_t i = 0; i < written; ++i) {
    if (!pace.Advance(static_cast<std::int64_t>(index.StartOf(next)))) return std::nullopt;
    const std::size_t size = base + (i < larger ? 1 : 0);
    const std::string path = PartFileName(run.InputPath(), static_cast<std::int32_t>(i + 1));
    if (!WritePart(run, path, input, index, next, size)) return std::nullopt;
    next += size;
  }
  return index.lines();
}

// The end of a split whose parts are all in place: the summary and the
// closing status.
RunOutcome FinishSplit(const Run& run, std::size_t lines, std::size_t parts,
                       std::int64_t start_ms) {
  run.progress().Finish();
  RunSummary summary;
  summary.lines_read = static_cast<std::int64_t>(lines);
  summary.parts = static_cast<std::int64_t>(parts);
  run.ReportSummary(summary);
  run.SetStatus(ClosingStatus(texts::kProcessedIn, start_ms));
  return RunOutcome::kDone;
}

RunOutcome SplitIntoParts(const Run& run, const SplitTuning& tuning) {
  const std::int64_t start = MonotonicMilliseconds();
  const std::optional<std::int32_t> parts = ReadPartCount(run);
  if (!parts) return RunOutcome::kStopped;
  const auto written = static_cast<std::size_t>(std::min<std::int64_t>(*parts, kOutputLineLimit));
  const std::string path = run.InputPath();
  if (const std::optional<std::string> part = PartThatIsTheInput(path, written)) {
    ShowMessage(run, texts::kCannotWrite, *part);
    return RunOutcome::kStopped;
  }
  // GBK and UTF-8 stream from a regular file, in the format its first block
  // shows (the count checks it against the rest); UTF-16 must be decoded, and
  // a pipe or a device can be read only once: they are split as a text held
  // whole, in its own format.
  run.SetStatus(texts::kReadingInput);
  std::optional<TextFormat> format;
  if (!NotRegularFile(path)) format = StreamableFormat(path, run.InputFormatChoice(), 1);
  if (!format) {
    const std::optional<InputText> input = ReadInputText(run, path, OddByte::kKeptAtEnd);
    if (!input) return RunOutcome::kStopped;
    {
      run.SetStatus(texts::kReading);
      const std::optional<std::size_t> lines =
          SplitHeldText(run, *input, static_cast<std::size_t>(*parts), written);
      if (!lines) return RunOutcome::kStopped;
      return FinishSplit(run, *lines, written, start);
    }
  }
  // Only the line count and the part boundaries matter: one pass counts the
  // lines, then each part's bytes are copied from the same open file.
  std::optional<TextBlockReader> reader;
  const std::optional<LineCount> count =
      CountInputLines(path, reader, *format, run.InputFormatChoice(), tuning, run.progress());
  if (run.StopRequested()) return RunOutcome::kStopped;
  run.ShowInputFormat(path, *format);
  if (!count) {
    ShowFailure(run, texts::kCannotRead, path, reader ? reader->error() : 0, false);
    return RunOutcome::kStopped;
  }
  if (count->text_end < reader->stamp().size) NoteNulCut(run, path, count->text_end);
  run.SetStatus(texts::kReading);
  PartWriter writer(run, path, *reader, *count, *format, tuning);
  if (!writer.WriteParts(static_cast<std::size_t>(*parts), written)) return RunOutcome::kStopped;
  return FinishSplit(run, count->lines, written, start);
}

}  // namespace

std::string PartFileName(const std::string& input_path, std::int32_t i) {
  return input_path + ".bak" + IntToText(i) + ".txt";
}

std::optional<std::string_view> SplitRefusal(const RunRequest& request) {
  if (request.part_count < 1) return texts::kNeedPartCount;
  return std::nullopt;
}

RunOutcome RunSplit(const RunRequest& request, RunObserver& observer) {
  const Run run(request, observer);
  const SplitTuning tuning{request.tuning.split_block_bytes, request.tuning.split_parallel_from};
  // As the phases of a run on the bench corpus share out its time.
  run.PlanPhases({.read = 40, .work = 0, .write = 60});
  return GuardMemory(run, [&] { return SplitIntoParts(run, tuning); });
}

}  // namespace mirelant::ops
