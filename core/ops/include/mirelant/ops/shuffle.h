#pragma once
// Shuffle lines: pick-and-remove with the 15-bit generator.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mirelant/ops/byte_sink.h"
#include "mirelant/ops/observer.h"
#include "mirelant/ops/request.h"
#include "mirelant/ops/work_pace.h"
#include "mirelant/text/format.h"
#include "mirelant/text/text.h"

namespace mirelant::ops {

// The order in which the pick-and-remove shuffle takes count lines, drawing
// from the calling thread's current generator state (no seeding): while lines
// are left and fewer than limit were taken, k = RandomInt(1, lines left) and
// the k-th remaining line is taken. Indices are 0-based.
std::vector<std::uint32_t> PickOrder(std::size_t count, std::size_t limit);

// Writes the lines of a working text in format (as SplitLines cuts them) in
// PickOrder(lines, limit), each followed by the format's line end, to write,
// drawing from the calling thread's generator. threads find the lines and
// gather them while the draw goes on; the output does not depend on how many
// there are. Sets *cut (when given) when the text has more than limit lines,
// and *counts (when given) to the text's lines and the lines written. False
// when write or pace stopped the work. pace is told a work phase (finding the
// lines, in bytes) and a write phase (drawing and writing, in lines).
bool WriteShuffledLines(TextView text, std::size_t limit, unsigned threads, const ByteSink& write,
                        bool* cut = nullptr, const TextFormat& format = {},
                        LineCounts* counts = nullptr, WorkPace& pace = UntoldPace());

// A run of 打乱顺序: the line course exactly, the generator seeded once before
// the draw.
RunOutcome RunShuffle(const RunRequest& request, RunObserver& observer);

}  // namespace mirelant::ops
