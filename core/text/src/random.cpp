#include "mirelant/text/random.h"

#include <atomic>

#include "mirelant/text/syscalls.h"

namespace mirelant {

namespace {

// Shared by all threads; relaxed atomics keep concurrent seedings well defined
// without ordering them.
std::atomic<std::int32_t> g_seed_offset{0};
std::atomic<TickSource> g_tick_source{nullptr};
std::atomic<std::uint32_t> g_fixed_tick{0};

// The generator reseeds before every letter it makes, so this is on a hot path:
// the seam's tick is cheap to read.
std::uint32_t ClockTick() { return static_cast<std::uint32_t>(MillisecondTick()); }

std::uint32_t FixedTick() { return g_fixed_tick.load(std::memory_order_relaxed); }

// The calling thread's own fixed tick, while a ScopedThreadTick holds one.
constinit thread_local bool t_has_tick = false;
constinit thread_local std::uint32_t t_tick = 0;

}  // namespace

constinit thread_local std::uint32_t detail::t_random_state = 1;

std::uint32_t CurrentTick() {
  if (t_has_tick) return t_tick;
  const TickSource source = g_tick_source.load(std::memory_order_relaxed);
  return source != nullptr ? source() : ClockTick();
}

void SetTickSource(TickSource source) { g_tick_source.store(source, std::memory_order_relaxed); }

void SetFixedTick(std::uint32_t value) {
  g_fixed_tick.store(value, std::memory_order_relaxed);
  SetTickSource(&FixedTick);
}

ScopedThreadTick::ScopedThreadTick(std::uint32_t value) : had_(t_has_tick), previous_(t_tick) {
  t_has_tick = true;
  t_tick = value;
}

ScopedThreadTick::~ScopedThreadTick() {
  t_has_tick = had_;
  t_tick = previous_;
}

void SeedRandom() {
  const std::int32_t offset = g_seed_offset.load(std::memory_order_relaxed);
  const std::uint32_t seed = CurrentTick() + static_cast<std::uint32_t>(offset);
  g_seed_offset.store(
      static_cast<std::int32_t>(static_cast<std::uint32_t>(offset) + (seed & 0xFFu) + 100u),
      std::memory_order_relaxed);
  detail::t_random_state = seed;
}

std::uint32_t RandomState() { return detail::t_random_state; }
void SetRandomState(std::uint32_t state) { detail::t_random_state = state; }

std::int32_t SeedOffset() { return g_seed_offset.load(std::memory_order_relaxed); }
void SetSeedOffset(std::int32_t offset) { g_seed_offset.store(offset, std::memory_order_relaxed); }

}  // namespace mirelant
