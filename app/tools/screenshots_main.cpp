// mirelant-screenshots DIR: opens the window, takes the pictures of the
// screenshot tour into DIR and quits; exit status 1 when a picture could not
// be saved. A tool for scripts/screenshots.sh, not part of the shipped program.

#include <QApplication>
#include <cstdio>

#include "mirelant/app/dialogs.h"
#include "mirelant/app/main_window.h"
#include "screenshot_tour.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: mirelant-screenshots DIR\n", stderr);
    return 2;
  }
  mirelant::app::PrepareBrowserEnvironment();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("mirelant"));
  mirelant::app::QtDialogProvider dialogs;
  mirelant::app::MainWindow window(dialogs);
  window.OnMainWindowCreated();
  window.show();
  auto* tour = new mirelant::app::ScreenshotTour(window, QString::fromLocal8Bit(argv[1]));
  QObject::connect(tour, &mirelant::app::ScreenshotTour::Finished, &app,
                   [](bool ok) { QCoreApplication::exit(ok ? 0 : 1); });
  tour->Start();
  return app.exec();
}
