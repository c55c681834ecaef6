#pragma once
// Compare with another file (文本对比): the lines of the input that do not
// occur in the other file (subtract), or that do (intersect), in the input's
// order and format. Lines compare as text, by their keys (KeyRule): each file
// is read in its own format (or the one the request forces on both), the
// other file's lines taken into the input's working encoding; a mark and the
// line end are no part of a line.

#include <optional>
#include <string_view>

#include "mirelant/ops/observer.h"
#include "mirelant/ops/request.h"

namespace mirelant::ops {

// The other file must be named ("请先获取对比文件路径").
std::optional<std::string_view> CompareRefusal(const RunRequest& request);

// A run of 文本对比. The input is read first (as every operation reads it:
// without lines the run ends as one without lines), then the other file
// whole ("无法读取文件：" and its path when it cannot be; nothing is written).
// Each kept line is written once, at its first occurrence, unless the
// request keeps the input's repeats: then a regular input in GBK or UTF-8 is
// read a wave of blocks at a time and never held whole. An empty result is an
// output holding only the input's mark, if it had one.
RunOutcome RunCompare(const RunRequest& request, RunObserver& observer);

}  // namespace mirelant::ops
