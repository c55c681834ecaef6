#pragma once
// Lines of a text: views into the one text they were cut from, never copies.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "mirelant/text/format.h"
#include "mirelant/text/text.h"

namespace mirelant {

inline constexpr TextView kLineBreak = "\r\n";

// The ordered lines of a text as SplitText cuts them. Holds 8 bytes per line;
// the text it was cut from must outlive it. Indices here are 0-based.
class LineList {
 public:
  using Ends = std::vector<std::uint64_t>;

  LineList() = default;

  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }

  TextView operator[](std::size_t i) const {
    const std::uint64_t begin = i == 0 ? 0 : ends_[i - 1] + separator_size_;
    return TextView(base_ + begin, ends_[i] - begin);
  }

  // Memory hints for reading lines out of order: first a line's bounds, a
  // little later (once they are cached) its bytes.
  void PrefetchBounds(std::size_t i) const;
  void PrefetchBytes(std::size_t i) const;

  // The bytes from the start of line first to the end of line last (inclusive),
  // separators between them included.
  TextView Span(std::size_t first, std::size_t last) const;

 private:
  friend LineList SplitText(TextView text, TextView separator);
  friend LineList SplitLines(TextView text, const TextFormat& format);

  const char* base_ = nullptr;
  std::size_t separator_size_ = 0;
  Ends ends_;  // offset just past each line's last byte
};

// Cuts text at every character-aligned separator. An empty text gives no lines;
// an empty separator gives the whole text as one line; a separator at the very
// end adds no empty last line.
LineList SplitText(TextView text, TextView separator);

// SplitText at CR LF: the only way operations cut GBK input into lines.
LineList SplitLines(TextView text);

// The lines of a working text in format's encoding (GBK or UTF-8; UTF-16 is
// worked on as UTF-8) cut at its line end, where a character starts.
LineList SplitLines(TextView text, const TextFormat& format);

// Walking lines without storing them, for work that needs only counts and
// boundaries. The number of lines SplitLines(text) gives:
std::size_t CountLines(TextView text);
// and the number SplitLines(text, format) gives.
std::size_t CountLines(TextView text, const TextFormat& format);

// The lines of a text counted in one pass, with the byte offset where every
// step-th line starts (lines 0, step, 2 * step, ...), so that any line is then
// reached by skipping fewer than step lines from one of them.
class LineIndex {
 public:
  // Lines as SplitLines(text, format) cuts them.
  LineIndex(TextView text, std::size_t step, const TextFormat& format = {});
  std::size_t lines() const { return lines_; }
  // Whether the last line has its line end in the text (true for an empty text).
  bool ends_with_break() const { return ends_with_break_; }
  // The byte offset where line i (0-based) starts; lines() and beyond give the
  // text's size.
  std::size_t StartOf(std::size_t i) const;

 private:
  TextView text_;
  std::size_t step_;
  TextFormat format_;
  std::size_t lines_ = 0;
  bool ends_with_break_ = true;
  std::vector<std::size_t> starts_;
};

// Where a run of count lines starting at byte offset from (a line start) ends.
struct LineRun {
  std::size_t end;        // just past the last line's line end, or the text's end
  std::size_t lines;      // lines passed: fewer than count only at the text's end
  bool ended_with_break;  // whether the last line passed has its line end in the text
};
LineRun SkipLines(TextView text, std::size_t from, std::size_t count);
LineRun SkipLines(TextView text, std::size_t from, std::size_t count, const TextFormat& format);

// Every line followed by CR LF, the last one too.
Text JoinLines(const LineList& lines);

// Line n (1-based) of SplitLines(text) as a copy; empty when n is out of range.
Text LineOfText(TextView text, std::int32_t n);

// The line breaks from the line start from on, a 64-byte block at a time, for
// work that walks lines without listing them: on_block(base, breaks) gets the
// line ends of format (its encoding as worked on, its line end) that stand
// where a character starts, one at base + j (its CR, or its LF when lines end
// in LF) for every set bit j, in order, and stops the walk by returning false.
using BreakBlockVisitor = std::function<bool(std::size_t base, std::uint64_t breaks)>;
void ForEachBreakBlockFrom(TextView text, std::size_t from, const BreakBlockVisitor& on_block,
                           const TextFormat& format = {});

// Where the line of a working text in format that starts at from (a line
// start) ends: where its line end begins, or text.size(). Found by searching
// for the line end's last byte and checking that it stands where a character
// starts: for one line, far less than walking the text.
std::size_t EndOfLineAt(TextView text, std::size_t from, const TextFormat& format);

// Where the last whole line of a working text in format ends: the offset just
// past its last line end that stands where a character starts (the text
// begins with a character), or 0 when it has none. Found from the text's end,
// without walking it.
std::size_t EndOfLastLineBreak(TextView text, const TextFormat& format);

// A line start after byte offset pos (0 for 0; text.size() when no line starts
// later) in a working text in format, found without walking from the text's
// start: in GBK any byte that is not a lead byte ends a character, so pairing
// can begin right after it; in UTF-8 every byte that is no continuation byte
// starts one. Cutting a text at such offsets gives runs of whole lines.
std::size_t LineStartAtOrAfter(TextView text, std::size_t pos, const TextFormat& format = {});

}  // namespace mirelant
