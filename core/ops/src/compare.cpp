#include "mirelant/ops/compare.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "course.h"
#include "distinct_lines.h"
#include "keyed_lines.h"
#include "line_table.h"
#include "line_walk.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/cpu.h"
#include "mirelant/text/format.h"
#include "mirelant/text/gbk.h"
#include "mirelant/text/lines.h"
#include "mirelant/text/text_blocks.h"
#include "parallel.h"

namespace mirelant::ops {

namespace {

using detail::KeyedLines;
using detail::LineFilter;
using detail::LineTable;

// ---------------------------------------------------------------------------
// The other file.

// A pace that only passes on whether the run is to go on: for work inside a
// phase whose progress another count tells (the read phase's bytes).
class StopOnlyPace final : public WorkPace {
 public:
  explicit StopOnlyPace(WorkPace& run) : run_(run) {}
  bool Advance(std::int64_t) override { return run_.GoOn(); }
  bool GoOn() override { return run_.GoOn(); }

 private:
  WorkPace& run_;
};

// The lines of a file in the other working encoding, each converted on its
// own and followed by the file's line end. A line the encoding cannot hold
// (or that is no valid text in its own) can equal no line of the input and
// is left out; so is a line that would end inside a GBK character (the euro
// sign, 0x80, standing last), which cannot end a line of a GBK input either.
Text ConvertLines(const DecodedText& file, Encoding working) {
  const bool to_gbk = working == Encoding::kGbk;
  // Valid text converts whole, line ends and all, into the same lines, as
  // long as its GBK side has no 0x80: the converter reads that byte alone as
  // the euro sign, where the line routines pair it with the next byte.
  std::optional<std::string> whole = to_gbk ? Utf8ToGbk(file.text) : GbkToUtf8Exact(file.text);
  if (whole) {
    const TextView gbk_side = to_gbk ? TextView(*whole) : TextView(file.text);
    if (mirelant::detail::FindByte(gbk_side, '\x80') == TextView::npos) return std::move(*whole);
  }

  const TextView line_break = LineBreakOf(file.format.line_end);
  const TextView text = file.text;
  Text lines;
  detail::ForEachLineIn(
      text, 0, text.size(),
      [&](std::size_t begin, std::size_t end) {
        const TextView piece = text.substr(begin, end - begin);
        const std::optional<std::string> line = to_gbk ? Utf8ToGbk(piece) : GbkToUtf8Exact(piece);
        if (line && !detail::EndsInsideCharacter(*line, working)) {
          lines.append(*line).append(line_break);
        }
        return true;
      },
      file.format);
  return lines;
}

// The other file, held whole in the input's working encoding, and the table
// of its lines' keys.
class OtherFile {
 public:
  OtherFile() = default;
  OtherFile(const OtherFile&) = delete;
  OtherFile& operator=(const OtherFile&) = delete;

  // Reads the file at path (in the format the request chose or its bytes
  // show; a read phase of the run's own, which tells the observer that format
  // with the path) and takes its lines into working under rule. False, after
  // "无法读取文件：" and the path (or the out-of-memory message), when it cannot
  // be read, and without a message when the run is to stop.
  bool Load(const Run& run, const std::string& path, const ReadSpan& span, Encoding working,
            const KeyRule& rule) {
    std::optional<InputText> file = ReadInputText(run, path, span);
    if (!file) return false;
    lines_ = CountLines(file->text, file->format);
    format_ = TextFormat{working, false, file->format.line_end};
    text_ = WorkingEncoding(file->format.encoding) == working ? std::move(file->text)
                                                              : ConvertLines(*file, working);
    file.reset();
    StopOnlyPace pace(run.progress());
    table_ = detail::DistinctLines(text_, format_, rule, pace);
    return table_.has_value();
  }

  Encoding working() const { return format_.encoding; }
  const LineTable& table() const { return *table_; }
  // The lines the file holds.
  std::size_t lines() const { return lines_; }

 private:
  Text text_;
  TextFormat format_;
  std::size_t lines_ = 0;
  std::optional<LineTable> table_;  // of text_, which never moves
};

// ---------------------------------------------------------------------------
// Keeping lines by the other file's table.

// The lines of a stretch of whole lines that a filter keeps, each as it
// stands followed by the output's line end, gathered in a buffer of its own.
class KeptLines {
 public:
  // Replaces what the buffer held with the kept lines of text that start in
  // [from, to) (a line start, and a line start or text.size()), at most room
  // of them: the walk ends at the first kept line beyond room (full() then
  // says so; that line is counted as read). Lines are looked up a batch at a
  // time, three batches deep: take the key, hash it and prefetch its home
  // slot; a step later prefetch the member line a matching tag points to; a
  // step later compare.
  void Fill(TextView text, std::size_t from, std::size_t to, const TextFormat& format,
            const LineFilter& filter, std::size_t room) {
    bytes_.clear();
    bytes_.reserve(to - from + LineBreakOf(format.line_end).size());
    read_ = 0;
    written_ = 0;
    full_ = false;
    const LineTable& table = *filter.table;
    const KeyRule& rule = table.rule();
    const bool exact = rule.exact();
    const Encoding working = WorkingEncoding(format.encoding);
    const TextView line_end = LineBreakOf(format.line_end);
    constexpr std::size_t kDepth = 3;
    KeyedLines ring[kDepth];
    std::string scratch;         // the key being taken
    std::string member_scratch;  // a member's key
    // Kept lines that follow one another go into the buffer as one stretch
    // of the text, line ends and all.
    std::size_t run_begin = 0;
    std::size_t run_end = 0;  // the end of the last kept line
    bool open = false;
    const auto close_run = [&] {
      if (!open) return;
      open = false;
      const std::size_t with_end = run_end + line_end.size();
      if (with_end <= text.size()) {
        bytes_.append(text.substr(run_begin, with_end - run_begin));
      } else {
        bytes_.append(text.substr(run_begin, run_end - run_begin)).append(line_end);
      }
    };
    std::size_t step = 0;
    const auto next_step = [&] {
      const KeyedLines& probed = ring[(step + kDepth - 1) % kDepth];
      for (std::size_t j = 0; j < probed.count; ++j) table.PrefetchCandidate(probed.hash[j]);
      KeyedLines& looked_up = ring[(step + 1) % kDepth];
      for (std::size_t j = 0; j < looked_up.count && !full_; ++j) {
        ++read_;
        const TextView key = looked_up.Key(text, j);
        if (table.Contains(key, looked_up.hash[j], member_scratch) != filter.members) continue;
        if (written_ == room) {
          full_ = true;
          break;
        }
        ++written_;
        if (open && looked_up.begin[j] == run_end + line_end.size()) {
          run_end = looked_up.end[j];
          continue;
        }
        close_run();
        open = true;
        run_begin = looked_up.begin[j];
        run_end = looked_up.end[j];
      }
      looked_up.Clear();
      ++step;
    };
    detail::ForEachLineIn(
        text, from, to,
        [&](std::size_t begin, std::size_t end) {
          const TextView line = text.substr(begin, end - begin);
          const TextView key = exact ? line : KeyOf(line, working, rule, scratch);
          const std::uint64_t hash = LineTable::HashOf(key);
          KeyedLines& batch = ring[step % kDepth];
          batch.Add(text, 0, begin, end, key, hash);
          table.Prefetch(hash);
          if (batch.full()) next_step();
          return !full_;
        },
        format);
    for (std::size_t k = 0; k < kDepth; ++k) next_step();
    close_run();
  }

  std::string_view bytes() const { return bytes_; }
  std::size_t read() const { return read_; }
  std::size_t written() const { return written_; }
  bool full() const { return full_; }

 private:
  std::string bytes_;  // grows to the largest stretch and stays
  std::size_t read_ = 0;
  std::size_t written_ = 0;
  bool full_ = false;
};

// Filters waves of stretches of whole lines, one stretch a thread, and writes
// the kept lines in order, at most the output line limit of them. The kept
// lines of a wave are written while the next wave is filtered, on the calling
// thread, beside other work a wave may bring (reading the next one).
class WaveFilter {
 public:
  WaveFilter(const LineFilter& filter, const TextFormat& format, unsigned threads)
      : filter_(filter),
        format_(format),
        parts_{std::vector<KeptLines>(threads), std::vector<KeptLines>(threads)} {}

  // Filters the lines of text that start in [cuts[p], cuts[p + 1]) for every
  // p (at most one part a thread), while the calling thread writes the kept
  // lines of the wave before to out and then runs beside. False when out
  // failed or the run is to stop. Once a kept line is left over at the limit,
  // the output is marked cut and cut() is true: no more waves are to be
  // filtered. The kept lines of the last wave are written by Flush.
  bool Filter(TextView text, const std::vector<std::size_t>& cuts, OutputFile& out,
              const std::function<void()>& beside = {}) {
    const auto limit = static_cast<std::size_t>(OutputLineLimit());
    const auto count = static_cast<unsigned>(std::min(cuts.size() - 1, parts_[0].size()));
    std::vector<KeptLines>& parts = parts_[filling_];
    const std::size_t room = limit - counts_.written;
    bool written = true;
    detail::RunInParallel(count + 1, [&](unsigned task) {
      if (task == 0) {
        written = Flush(out);
        if (beside) beside();
        return;
      }
      const unsigned p = task - 1;
      parts[p].Fill(text, cuts[p], cuts[p + 1], format_, filter_, room);
    });
    if (!written) return false;
    unsigned kept = 0;
    while (kept < count) {
      KeptLines& part = parts[kept++];
      const std::size_t left = limit - counts_.written;
      // Near the limit the parts before took some of the room: again, exactly.
      if (part.full() || part.written() > left) {
        part.Fill(text, cuts[kept - 1], cuts[kept], format_, filter_, left);
      }
      counts_.read += part.read();
      counts_.written += part.written();
      if (part.full()) {
        out.MarkCut();
        cut_ = true;
        break;
      }
    }
    pending_ = kept;
    filling_ = 1 - filling_;
    return true;
  }

  // Writes the kept lines of the last wave filtered. False when out failed or
  // the run is to stop.
  bool Flush(OutputFile& out) {
    const std::vector<KeptLines>& parts = parts_[1 - filling_];
    for (unsigned p = 0; p < pending_; ++p) {
      if (!out.Append(parts[p].bytes())) return false;
    }
    pending_ = 0;
    return true;
  }

  bool cut() const { return cut_; }
  const LineCounts& counts() const { return counts_; }

 private:
  LineFilter filter_;
  TextFormat format_;
  std::vector<KeptLines> parts_[2];  // one set filled while the other is written
  unsigned filling_ = 0;
  unsigned pending_ = 0;  // the parts of the other set still to be written
  LineCounts counts_;
  bool cut_ = false;
};

// ---------------------------------------------------------------------------
// The input read a wave at a time.

// The text of a regular file (after the mark of its format) as stretches of
// whole lines of about wave_bytes each, through a block reader. The blocks
// also go through a format detector, which tells at the end whether the
// whole text is in the format the stretches were cut in.
class WholeLines {
 public:
  WholeLines(const std::string& path, const TextFormat& format, const FormatChoice& choice,
             std::size_t block_bytes, std::size_t wave_bytes)
      : reader_(path, block_bytes, format.encoding,
                format.byte_order_mark ? ByteOrderMark(format.encoding).size() : 0),
        format_(format),
        detector_(choice),
        wave_bytes_(wave_bytes) {
    // The mark, which the reader starts after, settles the encoding.
    if (format.byte_order_mark) {
      detector_.Feed(ByteOrderMark(format.encoding));
      bytes_read_ = static_cast<std::int64_t>(ByteOrderMark(format.encoding).size());
    }
  }

  // False once the file could not be opened or read, or changed.
  bool ok() const { return reader_.ok(); }
  int error() const { return reader_.error(); }
  // The file's size, and the bytes read so far.
  std::int64_t size() const { return reader_.stamp().size; }
  std::int64_t bytes_read() const { return bytes_read_; }
  // The format the whole text shows, once Next() gave nothing.
  TextFormat format() const { return detector_.format(); }

  // The next stretch of whole lines: the last may lack its line end only where
  // the text ends. Empty at the text's end, or when a read failed (ok()). The
  // stretch handed out before stays as it was until the next call: each
  // stretch is put together in the other of two buffers.
  TextView Next() {
    const std::string& last = buffers_[current_];
    current_ = 1 - current_;
    std::string& buffer = buffers_[current_];
    buffer.assign(last, handed_);  // the start of a line not yet handed out
    handed_ = 0;
    while (!ended_) {
      if (buffer.size() >= wave_bytes_) {
        handed_ = EndOfLastLineBreak(buffer, format_);
        if (handed_ > 0) break;  // otherwise one line is longer than a wave
      }
      const TextView block = reader_.Next();
      if (block.empty()) {
        ended_ = true;
        if (!reader_.ok()) buffer.clear();
        handed_ = buffer.size();
        break;
      }
      bytes_read_ += static_cast<std::int64_t>(block.size());
      detector_.Feed(block);
      buffer.append(block);
    }
    return TextView(buffer).substr(0, handed_);
  }

 private:
  TextBlockReader reader_;
  TextFormat format_;
  FormatDetector detector_;
  std::size_t wave_bytes_;
  std::string buffers_[2];
  unsigned current_ = 0;    // the buffer handed out last
  std::size_t handed_ = 0;  // the bytes of it handed out
  bool ended_ = false;
  std::int64_t bytes_read_ = 0;
};

// ---------------------------------------------------------------------------
// The course.

// How the input's lines are worked on.
struct Plan {
  const Run& run;
  std::string output_path;
  std::int64_t start_ms;
  unsigned threads;  // for an input of 1 MB or more
  std::size_t block_bytes;

  const RunRequest& request() const { return run.request(); }
  bool intersect() const { return request().compare_mode == CompareMode::kIntersect; }
  unsigned ThreadsFor(std::int64_t bytes) const {
    if (request().tuning.compare_threads != 0) return request().tuning.compare_threads;
    return bytes >= (std::int64_t{1} << 20) ? threads : 1;
  }
};

// The bytes of the input and the other file as they stand at the start, for
// the read phase that reads them both: 0 when either is no regular file.
std::int64_t BytesOfBoth(const Run& run, const std::string& input_path) {
  const std::optional<std::int64_t> input = RegularFileSize(input_path);
  const std::optional<std::int64_t> other = RegularFileSize(run.Current(Field::kOtherPath));
  return input && other ? *input + *other : 0;
}

// Loads the other file, named by the field as it stands now, for an input in
// working, its read lying at span in the run's read phase.
std::unique_ptr<OtherFile> LoadOther(const Plan& plan, const ReadSpan& span, Encoding working) {
  auto other = std::make_unique<OtherFile>();
  if (!other->Load(plan.run, plan.run.Current(Field::kOtherPath), span, working,
                   plan.request().key_rule)) {
    return nullptr;
  }
  return other;
}

// Puts the output in place and tells what the run did.
RunOutcome Finish(const Plan& plan, OutputFile& out, const LineCounts& counts,
                  std::size_t other_lines, std::int64_t bytes_read) {
  out.TellLineCounts(counts);
  RunSummary summary;
  summary.lines_read = static_cast<std::int64_t>(counts.read);
  summary.other_lines_read = static_cast<std::int64_t>(other_lines);
  summary.lines_written = static_cast<std::int64_t>(counts.written);
  summary.bytes_read = bytes_read;
  summary.bytes_written = out.bytes();
  return FinishOutput(plan.run, out, texts::kProcessedIn, plan.start_ms, summary);
}

// An input held whole: read, then the other file; each kept line once (its
// first occurrence, by the remove-duplicates marking over the lines the other
// file's table admits), or every kept line as it stands, in waves of blocks.
RunOutcome CompareHeld(const Plan& plan, const std::string& path) {
  const Run& run = plan.run;
  // As the phases of a subtract on the bench corpus share out its time.
  if (plan.request().keep_duplicates) {
    run.PlanPhases({.read = 35, .work = 65, .write = 0});
  } else {
    run.PlanPhases({.read = 25, .work = 55, .write = 20});
  }
  ReadSpan span{0, BytesOfBoth(run, path)};
  const std::optional<InputText> input = ReadInputText(run, path, span);
  if (!input || run.StopRequested()) return RunOutcome::kStopped;
  run.SetStatus(texts::kReading);
  if (input->text.empty()) return RunOutcome::kNoLines;  // no lines in any format
  const TextView text = input->text;
  span.before = input->file_bytes;
  const std::unique_ptr<OtherFile> other =
      LoadOther(plan, span, WorkingEncoding(input->format.encoding));
  if (!other || run.StopRequested()) return RunOutcome::kStopped;
  OutputFile out(run, plan.output_path, input->format);
  if (!out.ok()) return RunOutcome::kStopped;
  const LineFilter filter{&other->table(), plan.intersect()};
  const unsigned threads = plan.ThreadsFor(static_cast<std::int64_t>(text.size()));
  LineCounts counts;
  if (plan.request().keep_duplicates) {
    WaveFilter waves(filter, out.format(), threads);
    ProgressMeter& meter = run.progress();
    meter.Begin(Phase::kWork, Unit::kBytes, static_cast<std::int64_t>(text.size()));
    for (std::size_t begin = 0; begin < text.size() && !waves.cut();) {
      const std::vector<std::size_t> cuts =
          detail::CutWave(text, begin, plan.block_bytes, threads, out.format());
      if (!meter.Advance(static_cast<std::int64_t>(begin)) || !waves.Filter(text, cuts, out)) {
        return RunOutcome::kStopped;
      }
      begin = cuts.back();
    }
    if (!waves.Flush(out)) return RunOutcome::kStopped;
    counts = waves.counts();
  } else {
    bool cut = false;
    const DedupRule first{KeepMode::kFirst, false, plan.request().key_rule};
    if (!detail::RemoveDuplicateLines(
            text, static_cast<std::size_t>(OutputLineLimit()), threads,
            [&out](TextView bytes) { return out.Append(bytes); }, &cut, out.format(), &counts,
            first, filter, run.progress())) {
      return RunOutcome::kStopped;
    }
    if (cut) out.MarkCut();
  }
  return Finish(plan, out, counts, other->lines(), input->file_bytes);
}

// A regular input in GBK or UTF-8 whose repeats stay: read a wave of blocks
// at a time, in the format its first block shows, and never held whole. When
// the whole text shows another format (a UTF-8 file with a GBK byte far on,
// say), the run starts over in the file's format, found exactly.
RunOutcome CompareStreamed(const Plan& plan, const std::string& path, TextFormat format) {
  const Run& run = plan.run;
  // As the phases of a subtract on the bench corpus share out its time: the
  // other file's read, then the input read, filtered and written a wave at a
  // time.
  run.PlanPhases({.read = 15, .work = 85, .write = 0});
  std::unique_ptr<OtherFile> other;
  for (int attempt = 0;; ++attempt) {
    run.ShowInputFormat(path, format);
    WholeLines input(path, format, run.InputFormatChoice(), plan.block_bytes,
                     plan.block_bytes * std::max(1u, plan.threads));
    TextView lines = input.Next();
    if (!input.ok()) {
      ShowFailure(run, texts::kCannotRead, path, input.error(), false);
      return RunOutcome::kStopped;
    }
    run.SetStatus(texts::kReading);
    if (lines.empty()) return RunOutcome::kNoLines;
    if (!other || other->working() != WorkingEncoding(format.encoding)) {
      const std::int64_t other_bytes = RegularFileSize(run.Current(Field::kOtherPath)).value_or(0);
      other = LoadOther(plan, ReadSpan{0, other_bytes}, WorkingEncoding(format.encoding));
      if (!other) return RunOutcome::kStopped;
    }
    if (run.StopRequested()) return RunOutcome::kStopped;
    OutputFile out(run, plan.output_path, format);
    if (!out.ok()) return RunOutcome::kStopped;
    const unsigned threads = plan.ThreadsFor(input.size());
    WaveFilter waves(LineFilter{&other->table(), plan.intersect()}, format, threads);
    ProgressMeter& meter = run.progress();
    meter.Begin(Phase::kWork, Unit::kBytes, input.size());
    // Each wave is filtered while the one before is written and the next read.
    while (!lines.empty()) {
      TextView next;
      if (!waves.Filter(lines, detail::CutAtLines(lines, threads, format), out,
                        [&] { next = input.Next(); }) ||
          !meter.Advance(input.bytes_read())) {
        return RunOutcome::kStopped;
      }
      if (waves.cut()) break;
      lines = next;
    }
    if (!waves.Flush(out)) return RunOutcome::kStopped;
    if (!input.ok()) {
      ShowFailure(run, texts::kCannotRead, path, input.error(), false);
      return RunOutcome::kStopped;
    }
    if (!waves.cut() && input.format() != format) {
      // The output so far goes with its writer; the file's own format once,
      // and a file that shows yet another one changed while it was read.
      const std::optional<TextFormat> exact = StreamableFormat(path, run.InputFormatChoice());
      if (attempt > 0 || !exact) {
        ShowFailure(run, texts::kCannotRead, path, kFileChanged, false);
        return RunOutcome::kStopped;
      }
      format = *exact;
      continue;
    }
    return Finish(plan, out, waves.counts(), other->lines(), input.bytes_read());
  }
}

RunOutcome Compare(const Run& run, const std::string& output_path) {
  const Plan plan{run, output_path, MonotonicMilliseconds(), detail::CoreCount(),
                  std::max<std::size_t>(run.request().tuning.compare_block_bytes, 1)};
  if (run.StopRequested()) return RunOutcome::kStopped;
  const std::string path = run.InputPath();
  // A pipe or a device (standard input too, whatever names it) can be read
  // only once, and UTF-16 must be decoded: they are held whole, as is an
  // input whose repeats go.
  if (plan.request().keep_duplicates && RegularFileSize(path)) {
    if (const std::optional<TextFormat> format =
            StreamableFormat(path, run.InputFormatChoice(), 1)) {
      return CompareStreamed(plan, path, *format);
    }
  }
  return CompareHeld(plan, path);
}

}  // namespace

std::optional<std::string_view> CompareRefusal(const RunRequest& request) {
  if (request.other_path.empty()) return texts::kNeedOtherPath;
  return std::nullopt;
}

RunOutcome RunCompare(const RunRequest& request, RunObserver& observer) {
  const Run run(request, observer);
  return RunAfterSaveDialog(run, nullptr,
                            [&run](const SaveAnswer& output) { return Compare(run, output.path); });
}

}  // namespace mirelant::ops
