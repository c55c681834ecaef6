#include "mirelant/text/lines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <type_traits>

#include "aligned_search.h"
#include "mirelant/text/cpu.h"
#include "mirelant/text/encoding.h"
#include "mirelant/text/memory.h"

namespace mirelant {

namespace {

using detail::BlockMasks;
using detail::MasksOf;

// Calls on_block(base, breaks) with the line breaks from the line start from
// on that stand where a character starts: bit j of breaks marks one (its CR,
// or its LF when lines end in LF) at base + j. Stops when on_block returns
// false. Pairing begins at from; separators hold no lead byte, so it begins
// afresh after each of them by itself. Whole 64-byte blocks are scanned with
// masks, and the encoding tells which bytes start no character.
template <typename Enc, LineEnd kEnd, typename OnBlock>
void ForEachBreakBlock(TextView text, std::size_t from, OnBlock&& on_block) {
  const char* const p = text.data();
  const std::size_t n = text.size();
  std::size_t i = from;
  std::uint64_t carry = 0;
  for (; i + 65 <= n; i += 64) {
    const BlockMasks m = MasksOf(p + i);
    const std::uint64_t inner = Enc::SecondBytesAfterRuns(m.high, carry);
    const std::uint64_t ends = kEnd == LineEnd::kLf ? m.lf : m.cr & m.lf_next;
    const std::uint64_t breaks = ends & ~inner;
    if (breaks != 0 && !on_block(i, breaks)) return;
  }
  i += Enc::SkipAfterBlocks(carry);
  constexpr std::size_t kBreak = LineBreakOf(kEnd).size();
  while (i + kBreak <= n) {
    if (kEnd == LineEnd::kLf ? p[i] == '\n' : p[i] == '\r' && p[i + 1] == '\n') {
      if (!on_block(i, 1)) return;
      i += kBreak;
    } else {
      i += Enc::CharSize(text, i);
    }
  }
}

// Calls f(enc, end) with the encoding type and, as a compile-time constant,
// the line end of a format.
template <LineEnd kEnd>
using EndConstant = std::integral_constant<LineEnd, kEnd>;

template <typename F>
decltype(auto) WithWalk(const TextFormat& format, F&& f) {
  return WithEncoding(WorkingEncoding(format.encoding), [&](auto enc) -> decltype(auto) {
    if (format.line_end == LineEnd::kLf) return f(enc, EndConstant<LineEnd::kLf>{});
    return f(enc, EndConstant<LineEnd::kCrLf>{});
  });
}

// Calls on_line_end(at) for each line break, in order, until it returns false.
template <typename Enc, LineEnd kEnd, typename OnLineEnd>
void ForEachLineBreak(TextView text, std::size_t from, OnLineEnd&& on_line_end) {
  ForEachBreakBlock<Enc, kEnd>(text, from, [&](std::size_t base, std::uint64_t breaks) {
    for (; breaks != 0; breaks &= breaks - 1) {
      if (!on_line_end(base + static_cast<std::size_t>(std::countr_zero(breaks)))) return false;
    }
    return true;
  });
}

// The end of every line of text, cut at its line ends.
template <typename Enc, LineEnd kEnd>
void CutLines(TextView text, LineList::Ends& ends) {
  constexpr std::size_t kBreak = LineBreakOf(kEnd).size();
  // Every line-end byte sequence, aligned or not: an upper bound on the line
  // ends, so the list is allocated once (no regrowth, no transient double size).
  const std::size_t most =
      kEnd == LineEnd::kLf ? static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'))
                           : detail::CountCrLfPairs(text);
  ends.reserve(most + 1);
  AdviseHugePages(ends.data(), ends.capacity() * sizeof(std::uint64_t));
  std::size_t line_start = 0;
  ForEachLineBreak<Enc, kEnd>(text, 0, [&](std::size_t at) {
    ends.push_back(at);
    line_start = at + kBreak;
    return true;
  });
  if (line_start < text.size()) ends.push_back(text.size());
}

template <typename Enc, LineEnd kEnd>
LineRun SkipLinesIn(TextView text, std::size_t from, std::size_t count) {
  constexpr std::size_t kBreak = LineBreakOf(kEnd).size();
  LineRun run{from, 0, true};
  if (count == 0) return run;
  ForEachBreakBlock<Enc, kEnd>(text, from, [&](std::size_t base, std::uint64_t breaks) {
    const auto in_block = static_cast<std::size_t>(std::popcount(breaks));
    if (run.lines + in_block < count) {  // the whole block passes: count it at once
      run.lines += in_block;
      run.end = base + static_cast<std::size_t>(std::bit_width(breaks) - 1) + kBreak;
      return true;
    }
    for (; run.lines < count; breaks &= breaks - 1) {
      run.end = base + static_cast<std::size_t>(std::countr_zero(breaks)) + kBreak;
      ++run.lines;
    }
    return false;
  });
  if (run.lines < count && run.end < text.size()) {
    run.end = text.size();
    ++run.lines;
    run.ended_with_break = false;
  }
  return run;
}

}  // namespace

void LineList::PrefetchBounds(std::size_t i) const { detail::Prefetch(&ends_[i == 0 ? 0 : i - 1]); }

void LineList::PrefetchBytes(std::size_t i) const {
  detail::Prefetch(base_ + (i == 0 ? 0 : ends_[i - 1] + separator_size_));
}

TextView LineList::Span(std::size_t first, std::size_t last) const {
  const std::uint64_t begin = first == 0 ? 0 : ends_[first - 1] + separator_size_;
  return TextView(base_ + begin, ends_[last] - begin);
}

LineList SplitText(TextView text, TextView separator) {
  LineList lines;
  if (text.empty()) return lines;
  lines.base_ = text.data();
  lines.separator_size_ = separator.size();
  std::size_t line_start = 0;
  if (separator.empty()) {
    lines.ends_.push_back(text.size());
    return lines;
  }
  if (separator == kLineBreak) {
    CutLines<Gbk, LineEnd::kCrLf>(text, lines.ends_);
    return lines;
  }
  {
    detail::AlignedSearcher search(text, separator, 0);
    for (std::size_t p = search.Next(); p != TextView::npos; p = search.Next()) {
      lines.ends_.push_back(p);
      search.SkipMatch();
      line_start = p + separator.size();
    }
  }
  if (line_start < text.size()) lines.ends_.push_back(text.size());
  return lines;
}

LineList SplitLines(TextView text) { return SplitText(text, kLineBreak); }

LineList SplitLines(TextView text, const TextFormat& format) {
  LineList lines;
  if (text.empty()) return lines;
  lines.base_ = text.data();
  lines.separator_size_ = LineBreakOf(format.line_end).size();
  WithWalk(format, [&](auto enc, auto end) {
    CutLines<decltype(enc), decltype(end)::value>(text, lines.ends_);
  });
  return lines;
}

std::size_t CountLines(TextView text) { return LineIndex(text, SIZE_MAX).lines(); }

std::size_t CountLines(TextView text, const TextFormat& format) {
  return LineIndex(text, SIZE_MAX, format).lines();
}

LineIndex::LineIndex(TextView text, std::size_t step, const TextFormat& format)
    : text_(text), step_(step), format_(format) {
  starts_.push_back(0);
  std::size_t breaks_seen = 0;
  std::size_t next_mark = step;  // the line whose start is recorded next
  const std::size_t break_size = LineBreakOf(format.line_end).size();
  WithWalk(format, [&](auto enc, auto end) {
    ForEachBreakBlock<decltype(enc), decltype(end)::value>(
        text, 0, [&](std::size_t base, std::uint64_t breaks) {
          const auto in_block = static_cast<std::size_t>(std::popcount(breaks));
          // Line k starts after break k: record it where a mark falls in this block.
          while (next_mark <= breaks_seen + in_block && next_mark != 0) {
            std::uint64_t rest = breaks;
            for (std::size_t k = breaks_seen + 1; k < next_mark; ++k) rest &= rest - 1;
            starts_.push_back(base + static_cast<std::size_t>(std::countr_zero(rest)) + break_size);
            next_mark = next_mark + step < next_mark ? 0 : next_mark + step;
          }
          breaks_seen += in_block;
          return true;
        });
  });
  const std::size_t last_start = StartOf(breaks_seen);
  ends_with_break_ = last_start == text.size();
  lines_ = breaks_seen + (ends_with_break_ ? 0 : 1);
}

std::size_t LineIndex::StartOf(std::size_t i) const {
  const std::size_t mark = std::min(i / step_, starts_.size() - 1);
  return SkipLines(text_, starts_[mark], i - mark * step_, format_).end;
}

LineRun SkipLines(TextView text, std::size_t from, std::size_t count) {
  return SkipLinesIn<Gbk, LineEnd::kCrLf>(text, from, count);
}

LineRun SkipLines(TextView text, std::size_t from, std::size_t count, const TextFormat& format) {
  return WithWalk(format, [&](auto enc, auto end) {
    return SkipLinesIn<decltype(enc), decltype(end)::value>(text, from, count);
  });
}

Text JoinLines(const LineList& lines) {
  std::size_t size = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) size += lines[i].size() + 2;
  Text out;
  out.reserve(size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out.append(lines[i]);
    out.append(kLineBreak);
  }
  return out;
}

Text LineOfText(TextView text, std::int32_t n) {
  if (n < 1) return {};
  const LineList lines = SplitLines(text);
  if (static_cast<std::size_t>(n) > lines.size()) return {};
  return Text(lines[static_cast<std::size_t>(n) - 1]);
}

void ForEachBreakBlockFrom(TextView text, std::size_t from, const BreakBlockVisitor& on_block,
                           const TextFormat& format) {
  WithWalk(format, [&](auto enc, auto end) {
    ForEachBreakBlock<decltype(enc), decltype(end)::value>(text, from, on_block);
  });
}

std::size_t EndOfLineAt(TextView text, std::size_t from, const TextFormat& format) {
  const bool gbk = WorkingEncoding(format.encoding) == Encoding::kGbk;
  const bool crlf = format.line_end == LineEnd::kCrLf;
  // In UTF-8 CR and LF never stand inside a character; in GBK one does after
  // a run of lead bytes of odd length (from is where pairing begins).
  const auto starts = [&](std::size_t p) { return !gbk || Gbk::IsCharStart(text, from, p); };
  // A short window first, as most lines are short: a search over the rest of
  // a large text would read far past the line.
  std::size_t window = 64;
  for (std::size_t at = from; at < text.size();) {
    const std::size_t span = std::min(window, text.size() - at);
    const std::size_t in_window = detail::FindByte(text.substr(at, span), '\n');
    if (in_window == TextView::npos) {
      at += span;
      window *= 2;
      continue;
    }
    const std::size_t found = at + in_window;
    at = found + 1;
    const std::size_t begin = crlf ? found - 1 : found;
    if (crlf && (found == from || text[begin] != '\r')) continue;
    if (starts(begin)) return begin;
  }
  return text.size();
}

std::size_t EndOfLastLineBreak(TextView text, const TextFormat& format) {
  const TextView line_break = LineBreakOf(format.line_end);
  const bool gbk = WorkingEncoding(format.encoding) == Encoding::kGbk;
  for (std::size_t from = text.size(); from >= line_break.size();) {
    const std::size_t at = text.rfind(line_break, from - line_break.size());
    if (at == TextView::npos) break;
    // In UTF-8 CR and LF never stand inside a character; in GBK one does
    // after a run of lead bytes of odd length.
    if (!gbk || Gbk::IsCharStart(text, 0, at)) return at + line_break.size();
    if (at == 0) break;
    from = at + line_break.size() - 1;
  }
  return 0;
}

std::size_t LineStartAtOrAfter(TextView text, std::size_t pos, const TextFormat& format) {
  if (pos == 0) return 0;
  std::size_t q = pos;
  if (WorkingEncoding(format.encoding) == Encoding::kGbk) {
    while (q < text.size() && IsLeadByte(text[q])) ++q;
    ++q;  // q + 1 starts a character
  } else {
    while (q < text.size() && Utf8::IsTail(text[q])) ++q;
  }
  if (q >= text.size()) return text.size();
  return SkipLines(text, q, 1, format).end;
}

}  // namespace mirelant
