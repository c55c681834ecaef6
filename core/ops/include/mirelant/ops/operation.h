#pragma once
// The operations, in the order of the window's pages and of the command line's
// help. The catalogue holds one record for each, in this order.

#include <cstddef>

namespace mirelant::ops {

enum class Operation {
  kRemoveDuplicates,
  kShuffle,
  kSplit,
  kMerge,
  kExtract,
  kReplace,
  kGenerate,
  kCompare,
};

// How many operations there are: one more than the last above.
inline constexpr std::size_t kOperationCount = static_cast<std::size_t>(Operation::kCompare) + 1;

}  // namespace mirelant::ops
