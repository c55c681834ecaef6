// The tutorial page in the browser the program is built with (the web engine
// when it is available): it loads from the program's own resources, offline.

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <QWindow>
#include <vector>

#include "gui_scripted_dialogs.h"
#include "mirelant/app/main_window.h"

namespace mirelant::app {
namespace {

// Records the events that tell a widget was hidden, shown or given another
// native window.
class WindowChanges : public QObject {
 public:
  std::vector<QEvent::Type> seen;

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Hide:
      case QEvent::Show:
      case QEvent::PlatformSurface:
      case QEvent::WinIdChange:
        seen.push_back(event->type());
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }
};

TEST(TutorialBrowser, LoadsTheShippedTutorialOnSelection) {
  test::ScriptedDialogs dialogs;
  MainWindow window(dialogs);
  window.OnMainWindowCreated();
  window.show();

  window.pages()->setCurrentWidget(window.video_page());
  Browser* browser = window.video_page()->browser();
  ASSERT_NE(browser, nullptr);
  QSignalSpy finished(browser, &Browser::LoadFinished);
  if (finished.isEmpty()) {
    ASSERT_TRUE(finished.wait(60000));
  }
  EXPECT_TRUE(finished.takeFirst().at(0).toBool());
  EXPECT_EQ(browser->view()->objectName(), QStringLiteral("超文本浏览框1"));

  // Selected again, it loads again.
  window.pages()->setCurrentIndex(0);
  window.pages()->setCurrentWidget(window.video_page());
  if (finished.isEmpty()) {
    ASSERT_TRUE(finished.wait(60000));
  }
  EXPECT_TRUE(finished.takeFirst().at(0).toBool());
}

// The first turn to the tutorial page shows it inside the window as it is: the
// window's native window is neither destroyed and made again nor hidden, as it
// was when the web view made its GPU drawing surface only on its first show
// (the whole window went blank for about a second). Offscreen nothing draws
// through the GPU, so this holds there either way; the suite runs again on a
// virtual X display (gui_browser_test_on_x11), where the fault showed.
TEST(TutorialBrowser, FirstTurnKeepsTheWindowsNativeWindow) {
  test::ScriptedDialogs dialogs;
  MainWindow window(dialogs);
  window.OnMainWindowCreated();
  WindowChanges changes;
  window.installEventFilter(&changes);
  window.show();
  const WId native = window.winId();
  const QPointer<QWindow> handle = window.windowHandle();
  ASSERT_NE(handle, nullptr);
  QSignalSpy visibility(handle.data(), &QWindow::visibleChanged);
  const std::vector<QEvent::Type> at_show = changes.seen;

  window.pages()->setCurrentWidget(window.video_page());
  QSignalSpy finished(window.video_page()->browser(), &Browser::LoadFinished);
  ASSERT_TRUE(finished.wait(60000));  // the web engine tells a load afterwards, never at once
  EXPECT_TRUE(finished.takeFirst().at(0).toBool());

  EXPECT_EQ(window.winId(), native);
  EXPECT_EQ(window.windowHandle(), handle.data());
  EXPECT_EQ(visibility.count(), 0);
  EXPECT_EQ(changes.seen, at_show);  // nothing hidden, shown or made again since
}

}  // namespace
}  // namespace mirelant::app

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  mirelant::app::PrepareBrowserEnvironment();  // as the program does before its application object
  return mirelant::test::RunWindowTests(argc, argv);
}
