#include "mirelant/app/live_texts.h"

namespace mirelant::app {

LiveTexts::Slot LiveTexts::Add(std::string text) {
  entries_.push_back(std::make_unique<Entry>());
  entries_.back()->text = std::move(text);
  return entries_.size() - 1;
}

void LiveTexts::Set(Slot slot, std::string text) {
  Entry& entry = *entries_.at(slot);
  {
    std::lock_guard lock(entry.mutex);
    entry.text = std::move(text);
  }
  // Raised after the text is in place: a reader that sees the new number
  // reads the new text.
  entry.version.fetch_add(1, std::memory_order_release);
}

std::optional<ops::FieldText> LiveTexts::Read(Slot slot, std::uint64_t seen) const {
  const Entry& entry = *entries_.at(slot);
  if (entry.version.load(std::memory_order_acquire) == seen) return std::nullopt;
  std::lock_guard lock(entry.mutex);
  return ops::FieldText{entry.text, entry.version.load(std::memory_order_acquire)};
}

std::string LiveTexts::Text(Slot slot) const {
  const Entry& entry = *entries_.at(slot);
  std::lock_guard lock(entry.mutex);
  return entry.text;
}

}  // namespace mirelant::app
