#pragma once
// Remove duplicates over a chosen part of a text's lines, and the table of a
// text's distinct lines: what compare builds on.

#include <cstddef>
#include <optional>

#include "line_table.h"
#include "mirelant/ops/byte_sink.h"
#include "mirelant/ops/dedup.h"
#include "mirelant/ops/work_pace.h"
#include "mirelant/text/format.h"
#include "mirelant/text/line_key.h"
#include "mirelant/text/text.h"

namespace mirelant::ops::detail {

// Which lines take part: those whose key is a member of another text's table
// (members), or those whose key is not; every line without a table. The
// table's rule and working encoding are those of the lines asked about.
struct LineFilter {
  const LineTable* table = nullptr;
  bool members = true;
};

// RemoveDuplicateLines over the lines that filter admits; the others are
// looked at (and counted) but never written nor compared with.
bool RemoveDuplicateLines(TextView text, std::size_t limit, unsigned threads, const ByteSink& write,
                          bool* cut, const TextFormat& format, LineCounts* counts,
                          const DedupRule& rule, const LineFilter& filter,
                          WorkPace& pace = UntoldPace());

// The distinct lines of a working text in format under rule, on the calling
// thread, which tells pace how far it walked (in bytes of text) every
// kLinesPerPace lines; nothing when pace stopped the work.
std::optional<LineTable> DistinctLines(TextView text, const TextFormat& format, const KeyRule& rule,
                                       WorkPace& pace = UntoldPace());

}  // namespace mirelant::ops::detail
