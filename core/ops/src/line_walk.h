#pragma once
// Walking the lines of a stretch of text without listing them.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "mirelant/text/lines.h"

namespace mirelant::ops::detail {

// Calls on_line(begin, end) for every line of a working text in format that
// starts in [from, to), in order: from is a line start, to a line start or
// text.size(); end is where the line's line end begins (or the text's end for
// a last line without one). on_line returns false to stop the walk.
template <typename OnLine>
void ForEachLineIn(TextView text, std::size_t from, std::size_t to, OnLine&& on_line,
                   const TextFormat& format = {}) {
  if (from >= to) return;
  const std::size_t break_size = LineBreakOf(format.line_end).size();
  std::size_t line_start = from;
  bool stopped = false;
  ForEachBreakBlockFrom(
      text, from,
      [&](std::size_t base, std::uint64_t breaks) {
        for (; breaks != 0; breaks &= breaks - 1) {
          const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(breaks));
          if (!on_line(line_start, at)) {
            stopped = true;
            return false;
          }
          line_start = at + break_size;
          if (line_start >= to) return false;
        }
        return true;
      },
      format);
  if (!stopped && line_start < to) on_line(line_start, to);  // the last line, without a line end
}

}  // namespace mirelant::ops::detail
