#pragma once
// Extract from lines: one piece of every line, between two marks, left of a
// mark or right of a mark (mirelant/text/pieces.h), one output line per input
// line.

#include <cstddef>
#include <optional>
#include <string_view>

#include "mirelant/ops/observer.h"
#include "mirelant/ops/request.h"
#include "mirelant/text/pieces.h"

namespace mirelant::ops {

// Refuses a request without a mode ("选择提取方式") before a run starts.
std::optional<std::string_view> ExtractRefusal(const RunRequest& request);

// A run of 提取文本 in the request's mode: after the save dialog its marks must
// be filled in ("请先填写参数"); then the piece of every line is written. A
// large text is cut into blocks of whole lines worked on one a core at a time,
// the marks looked at once before every such wave (in the window an edit so
// applies from the next wave on); the lines near the output line limit go one
// at a time. The request's tuning gives the sizes.
RunOutcome RunExtract(const RunRequest& request, RunObserver& observer);

}  // namespace mirelant::ops
