#include "mirelant/ops/dedup.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "course.h"
#include "line_hash.h"
#include "line_walk.h"
#include "mirelant/text/bytes.h"
#include "mirelant/text/cpu.h"
#include "mirelant/text/lines.h"
#include "mirelant/text/memory.h"
#include "parallel.h"

namespace mirelant::ops {

namespace {

using detail::ForEachLineIn;

// A slot holds the top 28 bits of a line's hash (its tag) above the line's
// start offset + 1 (36 bits: texts up to 64 GiB). The tag alone places the line
// in its table, so the table grows by moving slots, never reading a line again.
constexpr unsigned kMaxShards = 64;
constexpr int kOffsetBits = 36;
constexpr int kTagBits = 64 - kOffsetBits;
constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kOffsetBits) - 1;

std::uint64_t TagOf(std::uint64_t hash) { return hash >> kOffsetBits; }

// Which thread's table a line belongs to, from its length and its last bytes:
// far cheaper than the hash, which each thread then takes only of its own lines.
unsigned ShardOf(TextView line, unsigned shards) {
  std::uint64_t v = line.size();
  if (line.size() >= 4) {
    v ^= detail::Load32(line.data() + line.size() - 4) << 8;
  } else if (!line.empty()) {
    v ^= static_cast<std::uint64_t>(static_cast<unsigned char>(line.back())) << 8;
  }
  return static_cast<unsigned>((((v * 0x9E3779B97F4A7C15ull) >> 56) * shards) >> 8);
}

// The distinct lines seen so far, by open addressing over 8-byte slots that
// hold a line's tag and its start offset + 1 (0 marks an empty slot); no list
// of lines beside it. A line's end is where its bytes stop matching: two lines
// are equal when one's bytes followed by the line end start the other.
class SeenLineTable {
 public:
  SeenLineTable(TextView text, const TextFormat& format, std::size_t capacity)
      : text_(text), format_(format), break_(LineBreakOf(format.line_end)) {
    Resize(capacity);
  }

  void Prefetch(std::uint64_t hash) const {
    mirelant::detail::Prefetch(&slots_[Home(TagOf(hash))]);
  }

  // The start of the line in hash's home slot when its tag matches (a likely
  // repeat), or kNone. Reads only the slot Prefetch fetched.
  static constexpr std::size_t kNone = SIZE_MAX;
  std::size_t Candidate(std::uint64_t hash) const {
    const std::uint64_t slot = slots_[Home(TagOf(hash))];
    if (slot == 0 || (slot >> kOffsetBits) != TagOf(hash)) return kNone;
    return static_cast<std::size_t>(slot & kOffsetMask) - 1;
  }

  // Adds the line [begin, end) unless an equal line is a member; true when it
  // was added. Lines come in input order.
  bool Insert(std::size_t begin, std::size_t end, std::uint64_t hash) {
    const std::uint64_t tag = TagOf(hash) << kOffsetBits;
    const TextView line = text_.substr(begin, end - begin);
    for (std::size_t s = Home(TagOf(hash));; s = s + 1 == slots_.size() ? 0 : s + 1) {
      const std::uint64_t slot = slots_[s];
      if (slot == 0) {
        slots_[s] = tag | (static_cast<std::uint64_t>(begin) + 1);
        if (++count_ > limit_) Grow();
        return true;
      }
      if ((slot & ~kOffsetMask) == tag &&
          Equals(static_cast<std::size_t>(slot & kOffsetMask) - 1, line)) {
        return false;
      }
    }
  }

 private:
  std::size_t Home(std::uint64_t tag) const {
    return static_cast<std::size_t>((tag * slots_.size()) >> kTagBits);
  }

  // Whether the earlier line starting at member equals line. The member ends at
  // its first character-aligned line end. line ends at one too (so its length
  // ends a character) unless it is the text's last line without one; only then
  // is the member's end looked up.
  bool Equals(std::size_t member, TextView line) const {
    const std::size_t n = line.size();
    const std::size_t b = break_.size();
    if (member + n + b > text_.size()) return false;
    const char* p = text_.data() + member;
    if (!SameBytes(p, line.data(), n) || !SameBytes(p + n, break_.data(), b)) return false;
    if (line.data() + n != text_.data() + text_.size()) return true;
    return SkipLines(text_, member, 1, format_).end == member + n + b;
  }

  void Resize(std::size_t capacity) {
    slots_.clear();
    slots_.shrink_to_fit();
    slots_.reserve(capacity);
    AdviseHugePages(slots_.data(), capacity * sizeof(std::uint64_t));
    slots_.assign(capacity, 0);
    limit_ = capacity / 20 * 17;
  }

  // Half as large again.
  void Grow() {
    std::vector<std::uint64_t> old = std::move(slots_);
    Resize(old.size() / 2 * 3);
    for (std::uint64_t slot : old) {
      if (slot == 0) continue;
      std::size_t s = Home(slot >> kOffsetBits);
      while (slots_[s] != 0) s = s + 1 == slots_.size() ? 0 : s + 1;
      slots_[s] = slot;
    }
  }

  TextView text_;
  TextFormat format_;
  TextView break_;
  std::vector<std::uint64_t> slots_;
  std::size_t count_ = 0;
  std::size_t limit_ = 0;
};

// One bit per line of the text, set for the lines that are first seen.
class LineBits {
 public:
  void Set(std::size_t i) {
    if (i / 64 >= words_.size()) words_.resize(std::max(i / 64 + 1, words_.size() * 2));
    words_[i / 64] |= std::uint64_t{1} << (i % 64);
  }
  bool Get(std::size_t i) const {
    return i / 64 < words_.size() && ((words_[i / 64] >> (i % 64)) & 1) != 0;
  }

 private:
  std::vector<std::uint64_t> words_;
};

// Marks the first-seen lines among those whose hash falls in shard: walks every
// line, and runs the shard's lines through a software pipeline over batches,
// three deep: hash a batch and prefetch its home slots; a step later, where a
// home slot's tag matches (most likely a repeat), prefetch the earlier line's
// bytes; a step later probe and compare. The cache misses of a large table and
// a large input so overlap instead of queueing one after another. Every
// kLinesPerPace lines shard 0 tells pace how far it walked and the others ask
// it whether to go on; false when the work is to stop.
bool MarkFirstSeen(TextView text, const TextFormat& format, unsigned shard, unsigned shards,
                   std::size_t capacity, LineBits& first_seen, WorkPace& pace) {
  SeenLineTable table(text, format, capacity);
  constexpr std::size_t kBatch = 32;
  constexpr std::size_t kDepth = 3;
  struct Batch {
    std::size_t count = 0;
    std::size_t index[kBatch];
    std::size_t begin[kBatch];
    std::size_t end[kBatch];
    std::uint64_t hash[kBatch];
  };
  Batch ring[kDepth];
  std::size_t step = 0;
  const auto next_step = [&] {
    const Batch& probed = ring[(step + kDepth - 1) % kDepth];
    for (std::size_t j = 0; j < probed.count; ++j) {
      const std::size_t member = table.Candidate(probed.hash[j]);
      if (member != SeenLineTable::kNone) mirelant::detail::Prefetch(text.data() + member);
    }
    Batch& inserted = ring[(step + 1) % kDepth];
    for (std::size_t j = 0; j < inserted.count; ++j) {
      if (table.Insert(inserted.begin[j], inserted.end[j], inserted.hash[j])) {
        first_seen.Set(inserted.index[j]);
      }
    }
    inserted.count = 0;
    ++step;
  };
  std::size_t index = 0;
  bool going = true;
  ForEachLineIn(
      text, 0, text.size(),
      [&](std::size_t begin, std::size_t end) {
        if (index % kLinesPerPace == 0) {
          going = shard == 0 ? pace.Advance(static_cast<std::int64_t>(begin)) : pace.GoOn();
          if (!going) return false;
        }
        const TextView line = text.substr(begin, end - begin);
        if (ShardOf(line, shards) == shard) {
          const std::uint64_t hash = detail::HashBytes(line);
          Batch& b = ring[step % kDepth];
          b.index[b.count] = index;
          b.begin[b.count] = begin;
          b.end[b.count] = end;
          b.hash[b.count] = hash;
          ++b.count;
          table.Prefetch(hash);
          if (b.count == kBatch) next_step();
        }
        ++index;
        return true;
      },
      format);
  if (!going) return false;
  for (std::size_t k = 0; k < kDepth; ++k) next_step();
  return true;
}

// Room for the distinct lines, judged from the lines in the text's first
// megabytes: three quarters of the lines expected, at most a slot per 16 bytes
// of text (the table grows when that was too little).
std::size_t TableCapacity(TextView text, const TextFormat& format, unsigned shards) {
  const std::size_t sample = std::min<std::size_t>(text.size(), std::size_t{4} << 20);
  const double lines =
      static_cast<double>(LineIndex(text.substr(0, sample), SIZE_MAX, format).lines()) *
      static_cast<double>(text.size()) / static_cast<double>(std::max<std::size_t>(1, sample));
  const auto expected = static_cast<std::size_t>(lines * 0.75);
  return std::max<std::size_t>(1024, std::min(expected, text.size() / 16) / shards);
}

// Writes the marked lines in order, each with the line end, at most limit of
// them, and tells through cut whether more were marked. Marked lines that
// follow one another are written as one stretch of the text. Tells pace how
// far it walked every kLinesPerPace lines.
bool WriteMarkedLines(TextView text, const TextFormat& format, const std::vector<LineBits>& marks,
                      std::size_t limit, const ByteSink& write, bool* cut, LineCounts* counts,
                      WorkPace& pace) {
  const TextView line_break = LineBreakOf(format.line_end);
  std::size_t kept = 0;
  std::size_t index = 0;
  std::size_t run_begin = 0;
  std::size_t run_end = 0;  // the end of the last marked line; a run is open when > run_begin
  bool open = false;
  bool ok = true;
  const auto flush = [&] {
    if (!open) return true;
    open = false;
    const std::size_t with_break = run_end + line_break.size();
    if (with_break <= text.size()) return write(text.substr(run_begin, with_break - run_begin));
    return write(text.substr(run_begin, run_end - run_begin)) && write(line_break);
  };
  ForEachLineIn(
      text, 0, text.size(),
      [&](std::size_t begin, std::size_t end) {
        const std::size_t i = index++;
        if (i % kLinesPerPace == 0 && !pace.Advance(static_cast<std::int64_t>(begin))) {
          ok = false;
          return false;
        }
        const bool marked =
            std::any_of(marks.begin(), marks.end(), [i](const LineBits& m) { return m.Get(i); });
        if (!marked) {
          if (!flush()) ok = false;
          return ok;
        }
        if (kept == limit) {
          if (cut != nullptr) *cut = true;
          return false;
        }
        if (!open) {
          open = true;
          run_begin = begin;
        }
        run_end = end;
        ++kept;
        return true;
      },
      format);
  if (counts != nullptr) *counts = LineCounts{index, kept};
  return flush() && ok;
}

}  // namespace

bool RemoveDuplicateLines(TextView text, std::size_t limit, unsigned threads, const ByteSink& write,
                          bool* cut, const TextFormat& format, LineCounts* counts, WorkPace& pace) {
  if (text.size() > kOffsetMask - 1) throw std::bad_alloc();  // offsets are 36-bit
  const unsigned shards = std::clamp(threads, 1u, kMaxShards);
  const std::size_t capacity = TableCapacity(text, format, shards);
  std::vector<LineBits> first_seen(shards);
  const auto size = static_cast<std::int64_t>(text.size());
  pace.Begin(Phase::kWork, Unit::kBytes, size);
  std::vector<char> marked(shards, 0);
  detail::RunInParallel(shards, [&](unsigned shard) {
    marked[shard] = MarkFirstSeen(text, format, shard, shards, capacity, first_seen[shard], pace);
  });
  if (std::find(marked.begin(), marked.end(), 0) != marked.end()) return false;
  pace.Begin(Phase::kWrite, Unit::kBytes, size);
  return WriteMarkedLines(text, format, first_seen, limit, write, cut, counts, pace);
}

RunOutcome RunRemoveDuplicates(const RunRequest& request, RunObserver& observer) {
  const Run run(request, observer);
  // As the phases of a run on the bench corpus share out its time.
  run.PlanPhases({.read = 12, .work = 68, .write = 20});
  return RunTextCourse(run, nullptr, [&run](TextView text, OutputFile& out) {
    const auto limit = static_cast<std::size_t>(OutputLineLimit());
    const unsigned threads = text.size() >= (std::size_t{1} << 20) ? detail::CoreCount() : 1;
    bool cut = false;
    LineCounts counts;
    const bool ok = RemoveDuplicateLines(
        text, limit, threads, [&out](TextView bytes) { return out.Append(bytes); }, &cut,
        out.format(), &counts, run.progress());
    if (cut) out.MarkCut();
    out.TellLineCounts(counts);
    return ok;
  });
}

}  // namespace mirelant::ops
