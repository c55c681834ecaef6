#pragma once
// Split into parts: one file into a given number of files of nearly equal line
// counts, written beside the input file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mirelant/ops/host.h"
#include "mirelant/ops/runner.h"

namespace mirelant::ops {

// The most part files one run writes.
inline constexpr std::int64_t kMaxParts = 100'000'000;

// The name of part i (1-based): the input path, ".bak", i in decimal, ".txt".
std::string PartFileName(const std::string& input_path, std::int32_t i);

// Click side of 按钮_分割文本: the input path, then a part count of at least 1
// ("先填写分割份数"). The worker reads the count once, at its start, and that
// count governs the run. L lines into N parts: the first L mod N parts hold
// L div N + 1 lines, the others L div N; a part without lines is an empty
// file. Each part is put in place (atomically) before the next one; the
// input path is read again for every part's name. A part that cannot be
// written stops the run after its message. Every part is in the input's
// format (encoding, mark, line end).
//
// A regular file in GBK or UTF-8 is never held whole (UTF-16, a pipe or a
// device is): one pass counts its lines, read tuning.block_bytes at a time,
// checks the format its first block showed and remembers the first line start
// of every block; then, part by part, a walk of less than a block from the nearest
// known line start finds where the part ends, and the part's bytes are copied
// from the input as they stand, by the kernel where it can. An input of
// tuning.parallel_from bytes or more is counted in two halves at once, and its
// parts of an eighth of that or more are copied two at a time (still put in
// place in their order). Tests make both small.
struct SplitTuning {
  std::size_t block_bytes = std::size_t{1} << 20;
  std::size_t parallel_from = std::size_t{8} << 20;
};
std::vector<Worker> PrepareSplit(Host& host);
std::vector<Worker> PrepareSplit(Host& host, const SplitTuning& tuning);

}  // namespace mirelant::ops
