#pragma once
// Walking the lines of a stretch of text without listing them.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "mirelant/text/lines.h"

namespace mirelant::ops::detail {

// Calls on_line(begin, end) for every line that starts in [from, to), in
// order: from is a line start, to a line start or text.size(); end is where
// the line's CR LF begins (or the text's end for a last line without one).
// on_line returns false to stop the walk.
template <typename OnLine>
void ForEachLineIn(TextView text, std::size_t from, std::size_t to, OnLine&& on_line) {
  if (from >= to) return;
  std::size_t line_start = from;
  bool stopped = false;
  ForEachBreakBlockFrom(text, from, [&](std::size_t base, std::uint64_t breaks) {
    for (; breaks != 0; breaks &= breaks - 1) {
      const std::size_t cr = base + static_cast<std::size_t>(std::countr_zero(breaks));
      if (!on_line(line_start, cr)) {
        stopped = true;
        return false;
      }
      line_start = cr + 2;
      if (line_start >= to) return false;
    }
    return true;
  });
  if (!stopped && line_start < to) on_line(line_start, to);  // the last line, without CR LF
}

}  // namespace mirelant::ops::detail
