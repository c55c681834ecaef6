#pragma once
// How long work keeps pace with its run: it tells where each of its phases
// begins and how far it is, and learns whether to go on, every few
// milliseconds of work, so that a stop asked for acts at once.

#include <cstdint>

#include "mirelant/ops/observer.h"

namespace mirelant::ops {

// Long loops ask after this many lines (or bytes) at most: a few milliseconds
// of the slowest work per line (or byte).
inline constexpr std::uint64_t kLinesPerPace = std::uint64_t{1} << 16;
inline constexpr std::uint64_t kBytesPerPace = std::uint64_t{1} << 20;

class WorkPace {
 public:
  virtual ~WorkPace() = default;

  // From the thread that started the work: a phase of it begins, of total
  // (0: not known) in unit.
  virtual void Begin(Phase /*phase*/, Unit /*unit*/, std::int64_t /*total*/) {}
  // From the same thread: done out of the phase's total so far. False once
  // the work is to stop.
  virtual bool Advance(std::int64_t /*done*/) { return true; }
  // From any thread of the work: false once the work is to stop.
  virtual bool GoOn() { return true; }
};

// A pace that tells nobody and never stops the work.
WorkPace& UntoldPace();

}  // namespace mirelant::ops
