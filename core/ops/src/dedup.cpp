#include "mirelant/ops/dedup.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "course.h"
#include "distinct_lines.h"
#include "keyed_lines.h"
#include "line_hash.h"
#include "line_table.h"
#include "line_walk.h"
#include "mirelant/text/bytes.h"
#include "mirelant/text/cpu.h"
#include "mirelant/text/lines.h"
#include "parallel.h"

namespace mirelant::ops {

namespace {

using detail::ForEachLineIn;
using detail::KeyedLines;
using detail::LineFilter;
using detail::LineTable;

constexpr unsigned kMaxShards = 64;

// Counted lines gathered before they are written.
constexpr std::size_t kCountedBytes = std::size_t{1} << 20;

// Which thread's table a line belongs to, from the length and the last bytes
// of the line without what its key leaves out: far cheaper than the key and
// its hash, which each thread then takes only of its own lines. Folding keeps
// every character's length, and each letter and its small letter differ only
// in bits 0 and 5 of their bytes, which ignored_bits then leaves out: lines
// with one key fall in one shard.
unsigned ShardOf(TextView line, unsigned shards, std::uint32_t ignored_bits) {
  std::uint64_t v = line.size();
  if (line.size() >= 4) {
    v ^= (detail::Load32(line.data() + line.size() - 4) & ~std::uint64_t{ignored_bits}) << 8;
  } else if (!line.empty()) {
    v ^= static_cast<std::uint64_t>(static_cast<unsigned char>(line.back()) & ~ignored_bits) << 8;
  }
  return static_cast<unsigned>((((v * 0x9E3779B97F4A7C15ull) >> 56) * shards) >> 8);
}

// The bits of every byte that ShardOf leaves out for a rule.
std::uint32_t IgnoredBits(const KeyRule& rule) { return rule.ignore_case ? 0x21212121u : 0; }

// One bit per line of the text.
class LineBits {
 public:
  void Set(std::size_t i) {
    if (i / 64 >= words_.size()) words_.resize(std::max(i / 64 + 1, words_.size() * 2));
    words_[i / 64] |= std::uint64_t{1} << (i % 64);
  }
  bool Get(std::size_t i) const {
    return i / 64 < words_.size() && ((words_[i / 64] >> (i % 64)) & 1) != 0;
  }
  // Calls f(i) for every bit set, in ascending order.
  template <typename F>
  void ForEachSet(F&& f) const {
    for (std::size_t w = 0; w < words_.size(); ++w) {
      for (std::uint64_t word = words_[w]; word != 0; word &= word - 1) {
        f(w * 64 + static_cast<std::size_t>(std::countr_zero(word)));
      }
    }
  }
  // How many bits below bit i are set, once CountRanks() has run after the
  // last Set.
  void CountRanks() {
    ranks_.resize(words_.size() + 1);
    ranks_[0] = 0;
    for (std::size_t w = 0; w < words_.size(); ++w) {
      ranks_[w + 1] = ranks_[w] + static_cast<std::size_t>(std::popcount(words_[w]));
    }
  }
  std::size_t Rank(std::size_t i) const {
    const std::uint64_t below = (std::uint64_t{1} << (i % 64)) - 1;
    return ranks_[i / 64] + static_cast<std::size_t>(std::popcount(words_[i / 64] & below));
  }

 private:
  std::vector<std::uint64_t> words_;
  std::vector<std::size_t> ranks_;
};

// What the rule needs to know of each member of a shard's table: how many
// lines its group has, and which line is its last. The table keeps them as
// notes beside its slots while the lines go in (where the member's slot is
// fetched anyway), and Collect takes them out in the order the members were
// first seen.
class Tally {
 public:
  explicit Tally(const DedupRule& rule)
      : counting_(rule.count || rule.keep == KeepMode::kRepeated || rule.keep == KeepMode::kSingle),
        last_(rule.keep == KeepMode::kLast) {}

  // Whether the table must number its members for it, and how many notes it
  // keeps.
  bool needed() const { return counting_ || last_; }
  int notes() const { return (counting_ ? 1 : 0) + (last_ ? 1 : 0); }

  void Added(LineTable& table, std::size_t slot, std::size_t index) const {
    if (counting_) table.Note(kCount, slot) = 1;
    if (last_) table.Note(LastNote(), slot) = index;
  }
  void Repeated(LineTable& table, std::size_t slot, std::size_t index) const {
    if (counting_) ++table.Note(kCount, slot);
    if (last_) table.Note(LastNote(), slot) = index;
  }

  // The notes of every member of table, by member number.
  void Collect(const LineTable& table) {
    if (counting_) counts_.resize(table.size());
    if (last_) lasts_.resize(table.size());
    table.ForEachMember([&](std::uint32_t member, std::size_t slot) {
      if (counting_) counts_[member] = table.Note(kCount, slot);
      if (last_) lasts_[member] = static_cast<std::size_t>(table.Note(LastNote(), slot));
    });
  }

  std::vector<std::uint64_t>& counts() { return counts_; }
  const std::vector<std::size_t>& lasts() const { return lasts_; }

 private:
  static constexpr int kCount = 0;
  int LastNote() const { return counting_ ? 1 : 0; }

  bool counting_;
  bool last_;
  std::vector<std::uint64_t> counts_;
  std::vector<std::size_t> lasts_;
};

// Runs the lines of a shard (those whose key falls in it, and that filter
// admits) through table, in text order, setting in first_seen the lines that
// were first seen and telling tally of each. It walks every line, and runs the
// shard's lines through a software pipeline over batches, three deep: take
// the key, hash it and prefetch its home slots (in the filter's table too); a
// step later, where a home slot's tag matches (most likely an equal key),
// prefetch the member line's bytes; a step later ask the filter and probe and
// compare. The cache misses of a large table and a large input so overlap
// instead of queueing one after another. kKeyed: lines are compared by their
// keys, not as they stand; kExtras: a filter or a tally is looked at. Remove
// duplicates as it always was runs without either. Every kLinesPerPace lines
// shard 0 tells pace how far it walked and the others ask it whether to go
// on; false when the work is to stop.
template <bool kKeyed, bool kExtras>
bool MarkFirstSeen(TextView text, const TextFormat& format, unsigned shard, unsigned shards,
                   const KeyRule& rule, const LineFilter& filter, LineTable& table,
                   LineBits& first_seen, Tally& tally, WorkPace& pace) {
  const Encoding working = WorkingEncoding(format.encoding);
  const KeyRule fold{rule.ignore_case, false};  // on a line trimmed already
  const std::uint32_t ignored_bits = IgnoredBits(rule);
  constexpr std::size_t kDepth = 3;
  KeyedLines ring[kDepth];
  std::string scratch;         // the key being taken
  std::string filter_scratch;  // the filter's member keys
  std::size_t step = 0;
  const auto next_step = [&] {
    const KeyedLines& probed = ring[(step + kDepth - 1) % kDepth];
    for (std::size_t j = 0; j < probed.count; ++j) {
      table.PrefetchCandidate(probed.hash[j]);
      if (kExtras && filter.table != nullptr) filter.table->PrefetchCandidate(probed.hash[j]);
    }
    KeyedLines& inserted = ring[(step + 1) % kDepth];
    for (std::size_t j = 0; j < inserted.count; ++j) {
      const TextView key = inserted.Key(text, j);
      if (kExtras && filter.table != nullptr &&
          filter.table->Contains(key, inserted.hash[j], filter_scratch) != filter.members) {
        continue;
      }
      const LineTable::Found found = table.Insert(inserted.begin[j], key, inserted.hash[j]);
      if (found.added) first_seen.Set(inserted.index[j]);
      if (!kExtras || !tally.needed()) continue;
      if (found.added) {
        tally.Added(table, found.slot, inserted.index[j]);
      } else {
        tally.Repeated(table, found.slot, inserted.index[j]);
      }
    }
    inserted.Clear();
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
        const TextView trimmed = kKeyed && rule.trim ? TrimmedLine(line, working) : line;
        if (ShardOf(trimmed, shards, kKeyed ? ignored_bits : 0) == shard) {
          const TextView key =
              kKeyed && rule.ignore_case ? KeyOf(trimmed, working, fold, scratch) : trimmed;
          const std::uint64_t hash = LineTable::HashOf(key);
          KeyedLines& b = ring[step % kDepth];
          if (kKeyed) {
            b.Add(text, index, begin, end, key, hash);
          } else {
            b.AddLine(index, begin, end, hash);
          }
          table.Prefetch(hash);
          if (kExtras && filter.table != nullptr) filter.table->Prefetch(hash);
          if (b.full()) next_step();
        }
        ++index;
        return true;
      },
      format);
  if (!going) return false;
  for (std::size_t k = 0; k < kDepth; ++k) next_step();
  return true;
}

// MarkFirstSeen in the form the rule, the filter and the tally ask for.
bool MarkShard(TextView text, const TextFormat& format, unsigned shard, unsigned shards,
               const KeyRule& rule, const LineFilter& filter, LineTable& table,
               LineBits& first_seen, Tally& tally, WorkPace& pace) {
  const auto mark = [&](auto keyed, auto extras) {
    return MarkFirstSeen<decltype(keyed)::value, decltype(extras)::value>(
        text, format, shard, shards, rule, filter, table, first_seen, tally, pace);
  };
  const bool extras = filter.table != nullptr || tally.needed();
  if (rule.exact()) {
    return extras ? mark(std::false_type{}, std::true_type{})
                  : mark(std::false_type{}, std::false_type{});
  }
  return extras ? mark(std::true_type{}, std::true_type{})
                : mark(std::true_type{}, std::false_type{});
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

// The lines one shard writes and, when they are counted, the size of each
// one's group, in line order.
struct ChosenLines {
  LineBits lines;
  std::vector<std::uint64_t> counts;
};

// The lines of a shard that rule writes, from the lines first seen (the k-th
// of them is member k's first) and the tally.
ChosenLines Choose(LineBits first_seen, Tally& tally, const DedupRule& rule) {
  ChosenLines chosen;
  switch (rule.keep) {
    case KeepMode::kFirst:
      chosen.lines = std::move(first_seen);
      if (rule.count) chosen.counts = std::move(tally.counts());
      break;
    case KeepMode::kRepeated:
    case KeepMode::kSingle: {
      const bool repeated = rule.keep == KeepMode::kRepeated;
      const std::vector<std::uint64_t>& group = tally.counts();
      std::size_t member = 0;
      first_seen.ForEachSet([&](std::size_t i) {
        const std::uint64_t count = group[member++];
        if ((count >= 2) != repeated) return;
        chosen.lines.Set(i);
        if (rule.count) chosen.counts.push_back(count);
      });
      break;
    }
    case KeepMode::kLast: {
      const std::vector<std::size_t>& lasts = tally.lasts();
      for (const std::size_t i : lasts) chosen.lines.Set(i);
      if (!rule.count) break;
      // The members' last lines come in no order: each count goes to its
      // line's place among the lines written.
      chosen.lines.CountRanks();
      chosen.counts.resize(lasts.size());
      for (std::size_t member = 0; member < lasts.size(); ++member) {
        chosen.counts[chosen.lines.Rank(lasts[member])] = tally.counts()[member];
      }
      break;
    }
  }
  return chosen;
}

// Writes the chosen lines in order, each with the line end (and, counting,
// a tab and its group's count before it), at most limit of them, and tells
// through cut whether more were chosen. Chosen lines that follow one another
// are written as one stretch of the text when they are not counted. Tells
// pace how far it walked every kLinesPerPace lines.
bool WriteChosenLines(TextView text, const TextFormat& format,
                      const std::vector<ChosenLines>& chosen, bool counting, std::size_t limit,
                      const ByteSink& write, bool* cut, LineCounts* counts, WorkPace& pace) {
  const TextView line_break = LineBreakOf(format.line_end);
  std::vector<std::size_t> next_count(chosen.size(), 0);
  std::string counted;  // counted lines not yet written: its first `used` bytes
  std::size_t used = 0;
  std::size_t kept = 0;
  std::size_t index = 0;
  std::size_t run_begin = 0;
  std::size_t run_end = 0;  // the end of the last chosen line; a run is open when > run_begin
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
        const auto shard = std::find_if(chosen.begin(), chosen.end(),
                                        [i](const ChosenLines& c) { return c.lines.Get(i); });
        if (shard == chosen.end()) {
          if (!flush()) ok = false;
          return ok;
        }
        if (kept == limit) {
          if (cut != nullptr) *cut = true;
          return false;
        }
        ++kept;
        if (counting) {
          const std::uint64_t count =
              shard->counts[next_count[static_cast<std::size_t>(shard - chosen.begin())]++];
          const TextView line = text.substr(begin, end - begin);
          constexpr std::size_t kTail = 1 + 20 + 2;  // a tab, the digits, a line end
          if (used + line.size() + kTail > counted.size()) {
            if (used > 0 && !(ok = write(TextView(counted.data(), used)))) return false;
            used = 0;
            counted.resize(std::max(kCountedBytes, line.size() + kTail));
          }
          char* at = counted.data() + used;
          CopyBytes(at, line.data(), line.size());
          at += line.size();
          *at++ = '\t';
          at = std::to_chars(at, at + 20, count).ptr;
          CopyBytes(at, line_break.data(), line_break.size());
          used = static_cast<std::size_t>(at + line_break.size() - counted.data());
          return true;
        }
        if (!open) {
          open = true;
          run_begin = begin;
        }
        run_end = end;
        return true;
      },
      format);
  if (counts != nullptr) *counts = LineCounts{index, kept};
  if (used > 0 && ok) ok = write(TextView(counted.data(), used));
  return flush() && ok;
}

}  // namespace

bool detail::RemoveDuplicateLines(TextView text, std::size_t limit, unsigned threads,
                                  const ByteSink& write, bool* cut, const TextFormat& format,
                                  LineCounts* counts, const DedupRule& rule,
                                  const LineFilter& filter, WorkPace& pace) {
  const unsigned shards = std::clamp(threads, 1u, kMaxShards);
  const std::size_t capacity = TableCapacity(text, format, shards);
  const Tally kind(rule);
  std::vector<ChosenLines> chosen(shards);
  const auto size = static_cast<std::int64_t>(text.size());
  pace.Begin(Phase::kWork, Unit::kBytes, size);
  std::vector<char> marked(shards, 0);
  detail::RunInParallel(shards, [&](unsigned shard) {
    LineBits first_seen;
    Tally tally(rule);
    {
      LineTable table(text, format, rule.key, capacity, kind.needed(), kind.notes());
      marked[shard] =
          MarkShard(text, format, shard, shards, rule.key, filter, table, first_seen, tally, pace);
      if (!marked[shard]) return;
      if (tally.needed()) tally.Collect(table);
    }
    chosen[shard] = Choose(std::move(first_seen), tally, rule);
  });
  if (std::find(marked.begin(), marked.end(), 0) != marked.end()) return false;
  pace.Begin(Phase::kWrite, Unit::kBytes, size);
  return WriteChosenLines(text, format, chosen, rule.count, limit, write, cut, counts, pace);
}

std::optional<LineTable> detail::DistinctLines(TextView text, const TextFormat& format,
                                               const KeyRule& rule, WorkPace& pace) {
  // Room for every line from the start, at most 60% full, so that the table
  // never grows (its memory stays at 13 bytes a line) and a line that is no
  // member is told so after a few slots.
  LineTable table(text, format, rule, CountLines(text, format) / 3 * 5 + 20);
  LineBits first_seen;
  Tally tally({});
  if (!MarkShard(text, format, 0, 1, rule, {}, table, first_seen, tally, pace)) return std::nullopt;
  return table;
}

bool RemoveDuplicateLines(TextView text, std::size_t limit, unsigned threads, const ByteSink& write,
                          bool* cut, const TextFormat& format, LineCounts* counts,
                          const DedupRule& rule, WorkPace& pace) {
  return detail::RemoveDuplicateLines(text, limit, threads, write, cut, format, counts, rule, {},
                                      pace);
}

RunOutcome RunRemoveDuplicates(const RunRequest& request, RunObserver& observer) {
  const DedupRule rule{request.keep, request.count_lines, request.key_rule};
  const Run run(request, observer);
  // As the phases of a run on the bench corpus share out its time.
  run.PlanPhases({.read = 12, .work = 68, .write = 20});
  return RunTextCourse(
      run, nullptr,
      [&run, &rule](TextView text, OutputFile& out) {
        const auto limit = static_cast<std::size_t>(OutputLineLimit());
        const unsigned threads = text.size() >= (std::size_t{1} << 20) ? detail::CoreCount() : 1;
        bool cut = false;
        LineCounts counts;
        const bool ok = RemoveDuplicateLines(
            text, limit, threads, [&out](TextView bytes) { return out.Append(bytes); }, &cut,
            out.format(), &counts, rule, run.progress());
        if (cut) out.MarkCut();
        out.TellLineCounts(counts);
        return ok;
      },
      OddByte::kKeptAtEnd);
}

}  // namespace mirelant::ops
