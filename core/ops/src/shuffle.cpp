#include "mirelant/ops/shuffle.h"

#include <algorithm>
#include <climits>
#include <new>
#include <string>

#include "course.h"
#include "line_walk.h"
#include "mirelant/text/bytes.h"
#include "mirelant/text/cpu.h"
#include "mirelant/text/memory.h"
#include "mirelant/text/random.h"
#include "parallel.h"

namespace mirelant::ops {

namespace {

// RandomInt yields at most 32768 distinct values, so with more lines left than
// that only the first 32768 remaining lines can be picked. The working list is
// therefore kept as a window of those lines, in order, followed by the lines not
// yet in it in input order. The window is a row of small blocks of line
// indices, and the blocks are counted in groups: a pick walks the group sizes,
// then the block sizes of its group, and closes the gap inside one block only;
// the next line of the input enters at the back.
class PickWindow {
 public:
  static constexpr std::size_t kWindow = 32768;
  static constexpr std::size_t kBlock = 64;
  static constexpr std::size_t kMaxBlocks = 2 * kWindow / kBlock;
  static constexpr std::size_t kGroup = 32;  // blocks per group

  explicit PickWindow(std::size_t count)
      : count_(count),
        slots_(kMaxBlocks * kBlock),
        block_size_(kMaxBlocks, 0),
        group_size_(kMaxBlocks / kGroup, 0) {
    while (live_ < kWindow && next_line_ < count_) Append();
  }

  // Takes the k-th (1-based) line of the window.
  std::uint32_t Take(std::size_t k) {
    std::size_t g = 0;
    while (k > group_size_[g]) k -= group_size_[g++];
    std::size_t b = g * kGroup;
    while (k > block_size_[b]) k -= block_size_[b++];
    std::uint32_t* block = &slots_[b * kBlock];
    const std::uint32_t line = block[k - 1];
    MoveSlots(block + k - 1, block + k, block_size_[b] - k);
    --block_size_[b];
    --group_size_[g];
    --live_;
    if (next_line_ < count_) Append();
    return line;
  }

 private:
  // Moves n slots (at most a block's, 256 bytes) as memmove does.
  static void MoveSlots(std::uint32_t* to, const std::uint32_t* from, std::size_t n) {
    CopyBytes(reinterpret_cast<char*>(to), reinterpret_cast<const char*>(from),
              n * sizeof(std::uint32_t));
  }

  void Append() {
    if (blocks_ == 0 || block_size_[blocks_ - 1] == kBlock) {
      if (blocks_ == kMaxBlocks) Repack();
      ++blocks_;
    }
    const std::size_t b = blocks_ - 1;
    slots_[b * kBlock + block_size_[b]++] = static_cast<std::uint32_t>(next_line_++);
    ++group_size_[b / kGroup];
    ++live_;
  }

  // Packs the live lines into full blocks at the front, keeping their order.
  // Blocks drain as lines are taken, so this runs about once per window's worth
  // of picks.
  void Repack() {
    std::size_t out = 0;
    for (std::size_t b = 0; b < blocks_; ++b) {
      MoveSlots(&slots_[out], &slots_[b * kBlock], block_size_[b]);
      out += block_size_[b];
    }
    blocks_ = (out + kBlock - 1) / kBlock;
    std::fill(block_size_.begin(), block_size_.end(), 0);
    std::fill(group_size_.begin(), group_size_.end(), 0);
    for (std::size_t b = 0; b < blocks_; ++b) {
      block_size_[b] = std::min(kBlock, out - b * kBlock);
      group_size_[b / kGroup] += block_size_[b];
    }
  }

  std::size_t count_;
  std::size_t next_line_ = 0;  // the first line not yet in the window
  std::size_t live_ = 0;       // lines in the window
  std::size_t blocks_ = 0;     // blocks in use
  std::vector<std::uint32_t> slots_;
  std::vector<std::size_t> block_size_;
  std::vector<std::size_t> group_size_;
};

// Draws the pick order a stretch at a time.
class PickDrawer {
 public:
  explicit PickDrawer(std::size_t count) : window_(count), left_(count) {}

  // Up to max next picks into out; how many there were (0 once all are taken).
  std::size_t Draw(std::uint32_t* out, std::size_t max) {
    std::size_t drawn = 0;
    RandomDraws random;
    for (; drawn < max && left_ > 0; ++drawn, --left_) {
      const auto bound = static_cast<std::int32_t>(std::min<std::size_t>(left_, INT32_MAX));
      out[drawn] = window_.Take(static_cast<std::size_t>(random.Int(1, bound)));
    }
    return drawn;
  }

 private:
  PickWindow window_;
  std::size_t left_;
};

// Where every line of a text starts, found by threads over runs of whole lines
// at once, in two passes (count, then note); Offset is 32 bits wide for texts
// below 4 GiB. Thread 0 tells pace how far its run is, in bytes of the text as
// if every run went as far, the others ask it whether to go on; once it says
// no, stopped() is true and the starts are incomplete.
template <typename Offset>
class LineStarts {
 public:
  LineStarts(TextView text, unsigned threads, const TextFormat& format, WorkPace& pace)
      : text_(text), break_size_(LineBreakOf(format.line_end).size()) {
    const std::vector<std::size_t> cuts = detail::CutAtLines(text, threads, format);
    std::vector<char> going(threads, 1);
    // Whether thread t goes on, at line n of its run that starts at begin, in pass.
    const auto go_on = [&](unsigned t, std::size_t n, std::size_t begin, int pass) -> bool {
      if (n % kLinesPerPace != 0) return true;
      if (t != 0) return (going[t] = pace.GoOn()) != 0;
      const double run_part = static_cast<double>(begin) / static_cast<double>(cuts[1]);
      const auto done =
          static_cast<std::int64_t>((pass + run_part) / 2 * static_cast<double>(text.size()));
      return (going[t] = pace.Advance(done)) != 0;
    };
    pace.Begin(Phase::kWork, Unit::kBytes, static_cast<std::int64_t>(text.size()));
    std::vector<std::size_t> first(threads + 1, 0);  // the first line of each run
    detail::RunInParallel(threads, [&](unsigned t) {
      std::size_t count = 0;
      detail::ForEachLineIn(
          text, cuts[t], cuts[t + 1],
          [&](std::size_t begin, std::size_t) {
            if (!go_on(t, count, begin, 0)) return false;
            ++count;
            return true;
          },
          format);
      first[t + 1] = count;
    });
    stopped_ = std::find(going.begin(), going.end(), 0) != going.end();
    if (stopped_) return;
    for (unsigned t = 0; t < threads; ++t) first[t + 1] += first[t];
    starts_.resize(first[threads]);
    AdviseHugePages(starts_.data(), starts_.size() * sizeof(Offset));
    detail::RunInParallel(threads, [&](unsigned t) {
      Offset* const run_start = starts_.data() + first[t];
      Offset* out = run_start;
      detail::ForEachLineIn(
          text, cuts[t], cuts[t + 1],
          [&](std::size_t begin, std::size_t end) {
            if (!go_on(t, static_cast<std::size_t>(out - run_start), begin, 1)) return false;
            *out++ = static_cast<Offset>(begin);
            if (end == text.size()) last_end_ = end;  // the last line has no line end
            return true;
          },
          format);
    });
    stopped_ = std::find(going.begin(), going.end(), 0) != going.end();
    if (last_end_ == 0 && !starts_.empty()) last_end_ = text.size() - break_size_;
  }

  bool stopped() const { return stopped_; }
  std::size_t size() const { return starts_.size(); }

  TextView operator[](std::size_t i) const {
    const std::size_t begin = starts_[i];
    const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] - break_size_ : last_end_;
    return text_.substr(begin, end - begin);
  }
  void Prefetch(std::size_t i) const { mirelant::detail::Prefetch(&starts_[i]); }
  void PrefetchBytes(std::size_t i) const { mirelant::detail::Prefetch(text_.data() + starts_[i]); }

 private:
  TextView text_;
  std::size_t break_size_;
  std::vector<Offset> starts_;
  std::size_t last_end_ = 0;  // where the last line's bytes end
  bool stopped_ = false;
};

// Appends the picked lines, each with line_break, to out, fetching each line's
// start and then its bytes ahead of use, so that the cache misses overlap.
// The bytes of one share of a stretch, in a buffer that grows to the largest
// share and stays.
struct Share {
  std::string buffer;
  std::size_t used = 0;
  TextView bytes() const { return {buffer.data(), used}; }
};

template <typename Offset>
void GatherLines(const LineStarts<Offset>& lines, const std::uint32_t* picks, std::size_t n,
                 TextView line_break, Share& out) {
  constexpr std::size_t kStartsAhead = 16;
  constexpr std::size_t kBytesAhead = 8;
  out.used = 0;
  for (std::size_t j = 0; j < n; ++j) {
    if (j + kStartsAhead < n) lines.Prefetch(picks[j + kStartsAhead]);
    if (j + kBytesAhead < n) lines.PrefetchBytes(picks[j + kBytesAhead]);
    const TextView line = lines[picks[j]];
    const std::size_t used = out.used + line.size() + line_break.size();
    if (used > out.buffer.size()) out.buffer.resize(std::max(used, out.buffer.size() * 2));
    // Lines are short: copied here, not by a call into the C library.
    char* const at = out.buffer.data() + out.used;
    CopyBytes(at, line.data(), line.size());
    CopyBytes(at + line.size(), line_break.data(), line_break.size());
    out.used = used;
  }
}

// The draw is one sequence on the calling thread; while it draws the next
// stretch of picks, the other threads gather the lines of the stretch before,
// each a share of it, and the shares are then written in order. pace is told
// the lines drawn after every stretch.
template <typename Offset>
bool WriteInPickOrder(TextView text, std::size_t limit, unsigned threads, const ByteSink& write,
                      bool* cut, const TextFormat& format, LineCounts* counts, WorkPace& pace) {
  const LineStarts<Offset> lines(text, threads, format, pace);
  if (lines.stopped()) return false;
  if (cut != nullptr) *cut = lines.size() > limit;
  if (counts != nullptr) *counts = LineCounts{lines.size(), std::min(lines.size(), limit)};
  if (lines.size() > 0xFFFFFFFEull) throw std::bad_alloc();  // indices are 32-bit
  constexpr std::size_t kStretch = std::size_t{1} << 16;
  PickDrawer drawer(lines.size());
  std::size_t to_draw = std::min(lines.size(), limit);
  std::vector<std::uint32_t> drawing(kStretch);
  std::vector<std::uint32_t> gathering(kStretch);
  std::size_t gathering_count = 0;
  const unsigned gatherers = std::max(1u, threads - 1);
  std::vector<Share> shares(gatherers);
  const auto gather_share = [&](unsigned g) {
    const std::size_t from = gathering_count * g / gatherers;
    const std::size_t to = gathering_count * (g + 1) / gatherers;
    GatherLines(lines, gathering.data() + from, to - from, LineBreakOf(format.line_end), shares[g]);
  };
  std::size_t drawn = 0;
  const std::size_t total = to_draw;
  pace.Begin(Phase::kWrite, Unit::kLines, static_cast<std::int64_t>(total));
  while (to_draw > 0 || gathering_count > 0) {
    if (!pace.Advance(static_cast<std::int64_t>(total - to_draw))) return false;
    const std::size_t want = std::min(to_draw, kStretch);
    if (threads < 2) {
      drawn = drawer.Draw(drawing.data(), want);
      gather_share(0);
    } else {
      detail::RunInParallel(threads, [&](unsigned t) {
        if (t == 0) {
          drawn = drawer.Draw(drawing.data(), want);
        } else {
          gather_share(t - 1);
        }
      });
    }
    to_draw -= drawn;
    for (const Share& share : shares) {
      if (share.used > 0 && !write(share.bytes())) return false;
    }
    std::swap(drawing, gathering);
    gathering_count = drawn;
  }
  return true;
}

}  // namespace

std::vector<std::uint32_t> PickOrder(std::size_t count, std::size_t limit) {
  if (count > 0xFFFFFFFEull) throw std::bad_alloc();  // indices are 32-bit
  std::vector<std::uint32_t> order(std::min(count, limit));
  PickDrawer drawer(count);
  drawer.Draw(order.data(), order.size());
  return order;
}

bool WriteShuffledLines(TextView text, std::size_t limit, unsigned threads, const ByteSink& write,
                        bool* cut, const TextFormat& format, LineCounts* counts, WorkPace& pace) {
  threads = std::clamp(threads, 1u, 64u);
  if (text.size() <= 0xFFFFFFFFull)
    return WriteInPickOrder<std::uint32_t>(text, limit, threads, write, cut, format, counts, pace);
  return WriteInPickOrder<std::uint64_t>(text, limit, threads, write, cut, format, counts, pace);
}

RunOutcome RunShuffle(const RunRequest& request, RunObserver& observer) {
  const Run run(request, observer);
  // As the phases of a run on the bench corpus share out its time.
  run.PlanPhases({.read = 12, .work = 20, .write = 68});
  return RunTextCourse(
      run, nullptr,
      [&run](TextView text, OutputFile& out) {
        SeedRandom();
        const unsigned threads = text.size() >= (std::size_t{1} << 20) ? detail::CoreCount() : 1;
        bool cut = false;
        LineCounts counts;
        const bool ok = WriteShuffledLines(
            text, static_cast<std::size_t>(OutputLineLimit()), threads,
            [&out](TextView bytes) { return out.Append(bytes); }, &cut, out.format(), &counts,
            run.progress());
        if (cut) out.MarkCut();
        out.TellLineCounts(counts);
        return ok;
      },
      OddByte::kKeptAtEnd);
}

}  // namespace mirelant::ops
