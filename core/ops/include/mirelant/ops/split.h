#pragma once
// Split into parts: one file into a given number of files of nearly equal line
// counts, written beside the input file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mirelant/ops/observer.h"
#include "mirelant/ops/request.h"

namespace mirelant::ops {

// The name of part i (1-based): the input path, ".bak", i in decimal, ".txt".
std::string PartFileName(const std::string& input_path, std::int32_t i);

// Refuses a part count below 1 ("先填写分割份数") before a run starts.
std::optional<std::string_view> SplitRefusal(const RunRequest& request);

// A run of 分割文本. It reads the part count once, at its start (in the window
// the count box as it stands then), and that count governs the run; at most
// kOutputLineLimit parts are written. L lines into N parts: the first L mod N
// parts hold L div N + 1 lines, the others L div N; a part without lines is an
// empty file. Each part is put in place (atomically) before the next one; the
// input path is read again for every part's name. A part that cannot be
// written stops the run after its message. Every part is in the input's
// format (encoding, mark, line end).
//
// A regular file in GBK or UTF-8 is never held whole (UTF-16, a pipe or a
// device is): one pass counts its lines, read a block at a time, checks the
// format its first block showed and remembers the first line start of every
// block; then, part by part, a walk of less than a block from the nearest
// known line start finds where the part ends, and the part's bytes are copied
// from the input as they stand, by the kernel where it can. A large input is
// counted in two halves at once, and its large parts are copied two at a time
// (still put in place in their order). The request's tuning gives the sizes.
RunOutcome RunSplit(const RunRequest& request, RunObserver& observer);

}  // namespace mirelant::ops
