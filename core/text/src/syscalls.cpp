#include "mirelant/text/syscalls.h"

#include <array>
#include <atomic>
#include <cstring>

#include "ending_signals.h"

namespace mirelant {

namespace {

// nullptr: the platform's calls.
std::atomic<const SysCalls*> g_current{nullptr};

// A registered temporary name. Its state goes free -> filling -> held, and
// back to free when it is unregistered; a handler that removes the name makes
// it removing first, so that the slot is not filled anew under it.
enum SlotState : int { kFree, kFilling, kHeld, kRemoving };

struct NameSlot {
  std::atomic<int> state{kFree};
  char path[4096];
};

// Split writes two parts at once, the other operations one output: a few
// writers of several runs at once fit.
std::array<NameSlot, 32> g_names;

std::atomic<int> g_holds{0};
std::atomic<int> g_pending{0};  // a signal that came during a hold

}  // namespace

int RegisterTemporaryName(const char* path) {
  const std::size_t size = std::strlen(path) + 1;
  if (size > sizeof(NameSlot::path)) return -1;
  for (std::size_t i = 0; i < g_names.size(); ++i) {
    int free = kFree;
    if (!g_names[i].state.compare_exchange_strong(free, kFilling)) continue;
    std::memcpy(g_names[i].path, path, size);
    g_names[i].state.store(kHeld);
    return static_cast<int>(i);
  }
  return -1;
}

void UnregisterTemporaryName(int handle) {
  if (handle < 0) return;
  // A slot being removed stays so: the process is ending.
  int held = kHeld;
  g_names[static_cast<std::size_t>(handle)].state.compare_exchange_strong(held, kFree);
}

void HoldEndingSignals() { g_holds.fetch_add(1); }

void ReleaseEndingSignals() {
  if (g_holds.fetch_sub(1) != 1) return;
  if (const int signal = g_pending.exchange(0); signal != 0) detail::EndBySignal(signal);
}

namespace detail {

void RemoveRegisteredNames(int (*remove)(const char* path)) {
  for (NameSlot& slot : g_names) {
    int held = kHeld;
    if (slot.state.compare_exchange_strong(held, kRemoving)) remove(slot.path);
  }
}

bool KeepWhileHeld(int signal) {
  if (g_holds.load() == 0) return false;
  g_pending.store(signal);
  // The last hold may have ended meanwhile, before it could see the signal.
  if (g_holds.load() > 0) return true;
  return g_pending.exchange(0) == 0;  // taken by that release, which ends the process
}

bool HoldLasts() { return g_holds.load() > 0; }

}  // namespace detail

const SysCalls& CurrentSysCalls() {
  const SysCalls* calls = g_current.load(std::memory_order_acquire);
  return calls != nullptr ? *calls : PlatformSysCalls();
}

ScopedSysCalls::ScopedSysCalls(const SysCalls& calls)
    : previous_(g_current.exchange(&calls, std::memory_order_acq_rel)) {}

ScopedSysCalls::~ScopedSysCalls() { g_current.store(previous_, std::memory_order_release); }

}  // namespace mirelant
