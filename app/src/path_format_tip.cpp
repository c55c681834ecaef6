#include "mirelant/app/path_format_tip.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "mirelant/app/controls.h"
#include "mirelant/app/path_box_path.h"
#include "mirelant/app/qt_text.h"
#include "mirelant/app/window_texts.h"
#include "mirelant/text/format.h"

namespace mirelant::app {

struct PathFormatTip::Shared {
  std::mutex mutex;
  std::condition_variable wake;
  // The latest path asked for, with its change number, until it is taken.
  std::optional<std::pair<std::uint64_t, std::string>> wanted;
  bool closing = false;
  PathFormatTip* owner = nullptr;  // nullptr once the tip is gone
};

PathFormatTip::PathFormatTip(QPlainTextEdit* box)
    : QObject(box), box_(box), shared_(std::make_shared<Shared>()) {
  shared_->owner = this;
  // Not joined: a look at a file that does not answer (a network drive) must
  // not hold up the window's end.
  std::thread([shared = shared_] { LookAtPaths(shared); }).detach();
  connect(box_, &QPlainTextEdit::textChanged, this, &PathFormatTip::OnPathChanged);
}

PathFormatTip::~PathFormatTip() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->owner = nullptr;
    shared_->closing = true;
  }
  shared_->wake.notify_all();
}

void PathFormatTip::LookAtPaths(const std::shared_ptr<Shared>& shared) {
  std::unique_lock lock(shared->mutex);
  for (;;) {
    shared->wake.wait(lock, [&] { return shared->closing || shared->wanted.has_value(); });
    if (shared->closing) return;
    const auto [look, path] = std::move(*shared->wanted);
    shared->wanted.reset();
    lock.unlock();
    const std::optional<TextFormat> format = FirstBlockFormat(path);
    std::optional<QString> name;
    if (format) name = ToQString(FormatName(*format));
    lock.lock();
    // Posted while the owner cannot go away; a posted call dies with it.
    if (PathFormatTip* owner = shared->owner) {
      QMetaObject::invokeMethod(
          owner, [owner, look, name] { owner->OnLooked(look, name); }, Qt::QueuedConnection);
    }
  }
}

void PathFormatTip::ShowRunFormat(const std::string& path, const QString& format_name) {
  if (path != PathOfBox()) return;
  ++look_;  // what the first block showed, if still to come, is older
  box_->setToolTip(format_name);
  emit Settled();
}

void PathFormatTip::OnPathChanged() {
  const std::uint64_t look = ++look_;
  const std::string path = PathOfBox();
  if (path.empty()) {
    box_->setToolTip(QString());
    emit Settled();
    return;
  }
  box_->setToolTip(ToQString(texts::kDetectingFormat));
  {
    std::lock_guard lock(shared_->mutex);
    shared_->wanted.emplace(look, path);
  }
  shared_->wake.notify_all();
}

void PathFormatTip::OnLooked(std::uint64_t look, const std::optional<QString>& format_name) {
  if (look != look_) return;  // the box names another path by now
  box_->setToolTip(format_name.value_or(QString()));
  emit Settled();
}

std::string PathFormatTip::PathOfBox() const {
  return PathBytes(PathInPathBox(TextBoxText(*box_)));
}

}  // namespace mirelant::app
