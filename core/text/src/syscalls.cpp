/*
 * Keeps the process-wide SysCalls table that CurrentSysCalls returns. A ScopedSysCalls swaps in
 * its own table and restores the previous one when destroyed, so nested scopes must end in reverse
 * order.
 */
#include "mirelant/text/syscalls.h"

#include <atomic>

namespace mirelant {

namespace {

// nullptr: the platform's calls.
std::atomic<const SysCalls*> g_current{nullptr};

}  // namespace

const SysCalls& CurrentSysCalls() {
  const SysCalls* calls = g_current.load(std::memory_order_acquire);
  return calls != nullptr ? *calls : PlatformSysCalls();
}

ScopedSysCalls::ScopedSysCalls(const SysCalls& calls)
    : previous_(g_current.exchange(&calls, std::memory_order_acq_rel)) {}

ScopedSysCalls::~ScopedSysCalls() { g_current.store(previous_, std::memory_order_release); }

}  // namespace mirelant
