#pragma once
// Extract from lines: one piece of every line, between two marks, left of a
// mark or right of a mark, one output line per input line.
//
// The three cutting functions search character-aware in the line's working
// encoding (a mark is found only where a character starts) and compare bytes
// exactly. They return a view into
// line, the empty view when the piece is not found.

#include <cstddef>
#include <vector>

#include "mirelant/ops/host.h"
#include "mirelant/ops/runner.h"
#include "mirelant/text/text.h"

namespace mirelant::ops {

// The bytes before the first occurrence of mark; empty when mark does not occur.
TextView TextBeforeFirst(TextView line, TextView mark, Encoding working = Encoding::kGbk);

// The bytes after the last occurrence of mark, occurrences allowed to overlap
// (the last "aa" of "xaaa" starts at its third byte); empty when mark does not
// occur.
TextView TextAfterLast(TextView line, TextView mark, Encoding working = Encoding::kGbk);

// The bytes between the first occurrence of first and the first occurrence of
// second after it; empty when either is missing.
TextView TextBetween(TextView line, TextView first, TextView second,
                     Encoding working = Encoding::kGbk);

// Click side of 按钮_提取文本: the input path, then at least one checked mode
// box ("选择提取方式"); one worker per checked box, in the order 1, 2, 3.
// Each worker checks its marks after the save dialog ("请先填写参数") and
// writes the piece of every line.
//
// A text of tuning.parallel_from bytes or more is cut into blocks of whole
// lines of about tuning.block_bytes, worked on tuning.threads at a time (0:
// one a core), the marks looked at once before every such wave; the lines
// near the output line limit go one at a time. Tests make the sizes small.
struct ExtractTuning {
  std::size_t parallel_from = std::size_t{1} << 20;
  std::size_t block_bytes = std::size_t{1} << 19;
  unsigned threads = 0;
};
std::vector<Worker> PrepareExtract(Host& host);
std::vector<Worker> PrepareExtract(Host& host, const ExtractTuning& tuning);

}  // namespace mirelant::ops
