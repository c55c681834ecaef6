/*
 * Keeps the window's control texts, input path and check boxes for run threads to read. Each
 * control's slot holds its UTF-8 text and its GBK form under one mutex, with a version raised
 * after each change; the path has a mutex of its own, and the boxes are atomics.
 */
#include "mirelant/app/control_state.h"

#include <QFile>

#include "mirelant/app/path_box_path.h"
#include "mirelant/text/gbk.h"

namespace mirelant::app {

namespace {

// ModeBox values count from 1: a box of value 3 is stored in checked_[2].
std::size_t IndexOf(ops::ModeBox box) { return static_cast<std::size_t>(box) - 1; }

}  // namespace

void ControlState::SetText(ops::Control control, const QString& text) {
  Slot& slot = slots_[static_cast<std::size_t>(control)];
  // Both conversions happen before the lock is taken, so a reader waits only for the two moves.
  std::string utf8 = text.toStdString();
  std::optional<Text> gbk = Utf8ToGbk(utf8);
  {
    std::lock_guard lock(slot.mutex);
    slot.gbk = std::move(gbk);
    slot.utf8 = std::move(utf8);
  }
  // Raised after the text is in place: a reader that sees the new number
  // reads the new text.
  slot.version.fetch_add(1, std::memory_order_release);
}

void ControlState::SetInputPath(const QString& text) {
  // Line breaks around the path are dropped first, then the text becomes native bytes.
  std::string path = QFile::encodeName(PathInPathBox(text)).toStdString();
  std::lock_guard lock(path_mutex_);
  path_ = std::move(path);
}

void ControlState::SetChecked(ops::ModeBox box, bool checked) {
  checked_[IndexOf(box)].store(checked, std::memory_order_release);
}

std::optional<Text> ControlState::ControlText(ops::Control control) const {
  const Slot& slot = slots_[static_cast<std::size_t>(control)];
  std::lock_guard lock(slot.mutex);
  return slot.gbk;
}

std::string ControlState::ControlUtf8(ops::Control control) const {
  const Slot& slot = slots_[static_cast<std::size_t>(control)];
  std::lock_guard lock(slot.mutex);
  return slot.utf8;
}

std::uint64_t ControlState::ControlVersion(ops::Control control) const {
  return slots_[static_cast<std::size_t>(control)].version.load(std::memory_order_acquire);
}

std::string ControlState::InputPath() const {
  std::lock_guard lock(path_mutex_);
  return path_;
}

bool ControlState::IsChecked(ops::ModeBox box) const {
  return checked_[IndexOf(box)].load(std::memory_order_acquire);
}

}  // namespace mirelant::app
