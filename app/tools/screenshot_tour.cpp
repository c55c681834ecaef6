#include "screenshot_tour.h"

#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "mirelant/app/main_window.h"
#include "mirelant/app/qt_text.h"
#include "mirelant/ops/catalogue.h"

namespace mirelant::app {

namespace {

constexpr int kSettleMs = 400;           // lets a selected page paint
constexpr int kTutorialWaitMs = 20000;   // the longest wait for the tutorial to load
constexpr int kTutorialSettleMs = 2500;  // lets the web view draw after loading

// The picture of an operation's page: "run-" and its name.
QString PageFile(ops::Operation op) {
  return QStringLiteral("run-") + ToQString(ops::InfoOf(op).name) + QStringLiteral(".png");
}

}  // namespace

ScreenshotTour::ScreenshotTour(MainWindow& window, QString folder)
    : QObject(&window), window_(window), folder_(std::move(folder)) {
  TabControl* operations = window_.run_page()->operations();
  for (OperationPage* page : window_.run_page()->pages()) {
    shots_.push_back({PageFile(page->operation()), [this, operations, page] {
                        window_.pages()->setCurrentIndex(0);
                        operations->setCurrentWidget(page);
                      }});
  }
  shots_.push_back({QStringLiteral("description.png"),
                    [this] { window_.pages()->setCurrentWidget(window_.description_page()); }});
}

void ScreenshotTour::Start() {
  QDir().mkpath(folder_);
  FillExamples();
  TakeNext();
}

void ScreenshotTour::FillExamples() {
  RunPage* run = window_.run_page();
  run->path_box()->setPlainText(QStringLiteral("/home/user/文本/客户名单.txt"));
  for (OperationPage* page : run->pages()) page->ShowExample();
}

void ScreenshotTour::TakeNext() {
  if (next_ < shots_.size()) {
    const Shot& shot = shots_[next_++];
    shot.select();
    QTimer::singleShot(kSettleMs, this, [this, file = shot.file] {
      Save(file, false);
      TakeNext();
    });
    return;
  }
  // Last the tutorial page, once its view has loaded and drawn.
  VideoPage* video = window_.video_page();
  auto done = std::make_shared<bool>(false);
  auto shoot = [this, done] {
    if (*done) return;
    *done = true;
    QTimer::singleShot(kTutorialSettleMs, this, [this] {
      Save(QStringLiteral("tutorial.png"), true);
      emit Finished(ok_);
    });
  };
  window_.pages()->setCurrentWidget(video);
  if (!HasWebEngine()) {
    shoot();  // the text browser has loaded by the time the page shows
  } else if (video->browser() != nullptr) {
    connect(video->browser(), &Browser::LoadFinished, this, shoot);
  }
  QTimer::singleShot(kTutorialWaitMs, this, shoot);
}

void ScreenshotTour::Save(const QString& file, bool from_screen) {
  // The web view draws through the GPU path, which only the screen shows.
  QPixmap picture = from_screen && window_.screen() != nullptr
                        ? window_.screen()->grabWindow(window_.winId())
                        : window_.grab();
  if (!picture.save(QDir(folder_).filePath(file), "PNG")) ok_ = false;
}

}  // namespace mirelant::app
