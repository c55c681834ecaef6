#include "mirelant/ops/extract.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "course.h"
#include "line_walk.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/bytes.h"
#include "mirelant/text/lines.h"
#include "parallel.h"

namespace mirelant::ops {

namespace {

// After the save dialog: every mark of the mode must be filled in. Whether GBK
// can hold a mark is told once the input's encoding is known.
bool CheckMarks(const Run& run, ExtractMode mode) {
  if (run.Current(Field::kFirstMark).empty() ||
      (mode == ExtractMode::kBetween && run.Current(Field::kSecondMark).empty())) {
    run.ShowMessage(texts::kNeedParameters);
    return false;
  }
  return true;
}

// The marks a line's piece is cut with, as they stand.
struct Marks {
  TextView first;
  TextView second;
  Encoding working;
};

// The marks re-read for every line: the live form is asked again only after an edit.
class LiveMarks {
 public:
  LiveMarks(const Run& run, ExtractMode mode, Encoding working)
      : run_(run), working_(working), first_(run, Field::kFirstMark, working) {
    if (mode == ExtractMode::kBetween) second_.emplace(run, Field::kSecondMark, working);
  }

  // False (after the message) when an edited mark cannot be held in GBK.
  bool Refresh() {
    first_.Refresh();
    if (second_) second_->Refresh();
    if (first_.ok() && (!second_ || second_->ok())) return true;
    ShowMessage(run_, texts::kNotGbk);
    return false;
  }
  Marks Current() const {
    return {first_.text(), second_ ? TextView(second_->text()) : TextView(), working_};
  }

 private:
  const Run& run_;
  Encoding working_;
  WatchedText first_;
  std::optional<WatchedText> second_;
};

TextView PieceOf(ExtractMode mode, TextView line, const Marks& marks) {
  switch (mode) {
    case ExtractMode::kBetween:
      return TextBetween(line, marks.first, marks.second, marks.working);
    case ExtractMode::kLeft:
      return TextBeforeFirst(line, marks.first, marks.working);
    case ExtractMode::kRight:
      return TextAfterLast(line, marks.first, marks.working);
  }
  return {};
}

// The pieces of a run of lines, each followed by the output's line end, in a
// buffer of their own.
class PieceBlock {
 public:
  // Replaces what the block held with the pieces of the lines of text that
  // start in [from, to), from a line start to a line start or text.size().
  void Fill(TextView text, std::size_t from, std::size_t to, ExtractMode mode, const Marks& marks,
            const TextFormat& format) {
    const std::string_view line_end = LineBreakOf(format.line_end);
    // A piece is never longer than its line, and only a last line without a
    // line end gains one.
    const std::size_t most = to - from + line_end.size();
    if (bytes_.size() < most) bytes_.resize(most);
    char* const start = bytes_.data();
    char* at = start;
    // Counted here, not in the block: the blocks of a wave lie side by side,
    // and a count in memory that two threads write would pass between cores.
    std::size_t lines = 0;
    detail::ForEachLineIn(
        text, from, to,
        [&](std::size_t begin, std::size_t end) {
          const TextView piece = PieceOf(mode, text.substr(begin, end - begin), marks);
          CopyBytes(at, piece.data(), piece.size());
          at += piece.size();
          CopyBytes(at, line_end.data(), line_end.size());
          at += line_end.size();
          ++lines;
          return true;
        },
        format);
    lines_ = lines;
    used_ = static_cast<std::size_t>(at - start);
  }
  std::string_view bytes() const { return {bytes_.data(), used_}; }
  std::size_t lines() const { return lines_; }

 private:
  std::string bytes_;  // grows to the largest block and stays
  std::size_t used_ = 0;
  std::size_t lines_ = 0;
};

// Extracts the pieces of the lines of text from the line start begin on, one
// line at a time: the marks are looked at before every line, and the walk ends
// at the first line past the output line limit, which marks the output cut.
// Tells pace how far it is, in bytes of the text, every kLinesPerPace lines.
bool ExtractLineByLine(TextView text, std::size_t begin, ExtractMode mode, LiveMarks& live,
                       OutputFile& out, LineCounts& counts, WorkPace& pace) {
  const auto limit = static_cast<std::size_t>(OutputLineLimit());
  bool ok = true;
  detail::ForEachLineIn(
      text, begin, text.size(),
      [&](std::size_t line_begin, std::size_t line_end) {
        if (counts.read % kLinesPerPace == 0 &&
            !pace.Advance(static_cast<std::int64_t>(line_begin))) {
          ok = false;
          return false;
        }
        ++counts.read;
        if (counts.written == limit) {
          out.MarkCut();  // a line is left over
          return false;
        }
        ok = live.Refresh() &&
             out.AppendLine(
                 PieceOf(mode, text.substr(line_begin, line_end - line_begin), live.Current()));
        ++counts.written;
        return ok;
      },
      out.format());
  return ok;
}

// Extracts in waves of blocks of whole lines, one block a thread, written in
// their order; the marks are looked at, and pace told how far the waves are,
// before every wave. The last stretch, where a wave could pass the output line
// limit, goes line by line.
bool ExtractByBlocks(TextView text, ExtractMode mode, LiveMarks& live, OutputFile& out,
                     std::size_t block_bytes, unsigned threads, LineCounts& counts,
                     WorkPace& pace) {
  const auto limit = static_cast<std::size_t>(OutputLineLimit());
  const TextFormat& format = out.format();
  std::vector<PieceBlock> blocks(threads);
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::vector<std::size_t> cuts =
        detail::CutWave(text, begin, block_bytes, threads, format);
    const auto count = static_cast<unsigned>(cuts.size() - 1);
    // Every line holds at least one byte, so a wave has no more lines than bytes.
    if (counts.written + (cuts.back() - begin) > limit) break;
    if (!pace.Advance(static_cast<std::int64_t>(begin)) || !live.Refresh()) return false;
    // Only this thread refreshes the marks, and it is busy with a block of its
    // own until the wave ends: the threads read the same mark texts.
    const Marks marks = live.Current();
    detail::RunInParallel(count, [&](unsigned b) {
      blocks[b].Fill(text, cuts[b], cuts[b + 1], mode, marks, format);
    });
    for (unsigned b = 0; b < count; ++b) {
      counts.read += blocks[b].lines();
      counts.written += blocks[b].lines();
      if (!out.Append(blocks[b].bytes())) return false;
    }
    begin = cuts.back();
  }
  return ExtractLineByLine(text, begin, mode, live, out, counts, pace);
}

}  // namespace

std::optional<std::string_view> ExtractRefusal(const RunRequest& request) {
  if (!request.extract_mode) return texts::kNeedMode;
  return std::nullopt;
}

RunOutcome RunExtract(const RunRequest& request, RunObserver& observer) {
  const Run run(request, observer);
  const ExtractMode mode = request.extract_mode.value_or(ExtractMode::kLeft);
  const RunTuning& tuning = request.tuning;
  // As the phases of a run on the bench corpus share out its time.
  run.PlanPhases({.read = 40, .work = 60, .write = 0});
  // The lines are walked, never listed: the output is written as it grows.
  return RunTextCourse(
      run, [mode](const Run& r) { return CheckMarks(r, mode); },
      [&run, mode, &tuning](TextView text, OutputFile& out) {
        LiveMarks live(run, mode, out.working());
        const unsigned threads = text.size() < tuning.extract_parallel_from ? 1
                                 : tuning.extract_threads != 0              ? tuning.extract_threads
                                                                            : detail::CoreCount();
        LineCounts counts;
        WorkPace& pace = run.progress();
        pace.Begin(Phase::kWork, Unit::kBytes, static_cast<std::int64_t>(text.size()));
        const bool ok = threads > 1
                            ? ExtractByBlocks(text, mode, live, out, tuning.extract_block_bytes,
                                              threads, counts, pace)
                            : ExtractLineByLine(text, 0, mode, live, out, counts, pace);
        // The walk ends at the first line past the limit.
        out.TellLineCounts(counts);
        return ok;
      });
}

}  // namespace mirelant::ops
