#pragma once
// A thread-safe copy of the texts of the window's fields that runs read again
// while they go, one slot a field: the window thread writes a slot whenever
// its control changes; runs read it at any time without waiting for the
// window thread, and copy a text only when it changed since they last read it.

#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "mirelant/ops/request.h"

namespace mirelant::app {

class LiveTexts {
 public:
  using Slot = std::size_t;

  LiveTexts() = default;
  LiveTexts(const LiveTexts&) = delete;
  LiveTexts& operator=(const LiveTexts&) = delete;

  // Window thread, while the window is built (before any run reads): a new
  // slot holding text.
  Slot Add(std::string text = {});

  // Window thread: the slot's new text (UTF-8, or a native path).
  void Set(Slot slot, std::string text);

  // Any thread: the slot's text and version when its version is not seen,
  // nothing when it still is. Versions start at 1.
  std::optional<ops::FieldText> Read(Slot slot, std::uint64_t seen) const;
  std::string Text(Slot slot) const;

 private:
  struct Entry {
    mutable std::mutex mutex;
    std::string text;
    std::atomic<std::uint64_t> version{1};
  };

  std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace mirelant::app
