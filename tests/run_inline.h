#pragma once
// Runs an operation as the command line does: the click side, then every
// worker it gives, one after another on the calling thread.

#include <cstdint>
#include <optional>
#include <vector>

#include "mirelant/ops/runner.h"
#include "mirelant/text/random.h"

namespace mirelant::test {

// The outcome of each worker, in order. With tick, the random draws are fixed
// (the tick reads tick, the seed offset is 0) for the run and released after.
inline std::vector<ops::RunOutcome> RunInline(ops::Operation op, ops::Host& host,
                                              std::optional<std::uint32_t> tick = std::nullopt) {
  if (tick) {
    SetFixedTick(*tick);
    SetSeedOffset(0);
  }
  std::vector<ops::RunOutcome> outcomes;
  for (const ops::Worker& worker : ops::PrepareOperation(op, host)) {
    outcomes.push_back(ops::RunWorker(worker, host));
  }
  if (tick) SetTickSource(nullptr);
  return outcomes;
}

}  // namespace mirelant::test
