#pragma once
// Remove duplicate lines: every distinct line once, in first-seen order; or
// the last occurrences, only the repeated lines, only the single ones, with
// or without their counts, lines compared by their keys.

#include <cstddef>

#include "mirelant/ops/byte_sink.h"
#include "mirelant/ops/observer.h"
#include "mirelant/ops/request.h"
#include "mirelant/ops/work_pace.h"
#include "mirelant/text/format.h"
#include "mirelant/text/line_key.h"
#include "mirelant/text/text.h"

namespace mirelant::ops {

// What remove duplicates writes: which occurrences (KeepMode), whether each
// line written is followed by a tab and the number of lines of its group,
// and what of a line is compared (lines are alike when their keys are).
struct DedupRule {
  KeepMode keep = KeepMode::kFirst;
  bool count = false;
  KeyRule key;
};

// Writes the lines of a working text in format (as SplitLines cuts them) that
// rule keeps, each as it stands followed by the format's line end, in input
// order, at most limit of them, to write, and sets *cut (when given) when
// more were left out. threads share the lines out; the output does not depend
// on how many there are. False when write or pace stopped the work. counts
// (when given) receives the lines looked at and the lines written. pace is
// told a work phase (finding the first-seen lines) and a write phase, each in
// bytes of the text walked.
bool RemoveDuplicateLines(TextView text, std::size_t limit, unsigned threads, const ByteSink& write,
                          bool* cut = nullptr, const TextFormat& format = {},
                          LineCounts* counts = nullptr, const DedupRule& rule = {},
                          WorkPace& pace = UntoldPace());

// A run of 去除重复: the line course exactly.
RunOutcome RunRemoveDuplicates(const RunRequest& request, RunObserver& observer);

}  // namespace mirelant::ops
