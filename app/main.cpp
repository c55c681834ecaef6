// Mirelant's window. Takes no arguments of its own.

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "mirelant/app/chinese_font.h"
#include "mirelant/app/dialogs.h"
#include "mirelant/app/main_window.h"
#include "mirelant/app/translations.h"
#include "mirelant/text/files.h"

namespace {

// Windows always has its desktop; elsewhere a window needs a display server.
bool HasDisplay() {
#if defined(Q_OS_WIN)
  return true;
#else
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  mirelant::IgnoreFileSizeSignal();
  if (!HasDisplay()) {
    std::fputs(
        "mirelant: no graphical display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are all "
        "unset), so the window cannot open.\n"
        "The same operations run without a display through the command line: mirelant-cli "
        "--help\n",
        stderr);
    return 1;
  }
  mirelant::app::PrepareBrowserEnvironment();
  QApplication app(argc, argv);
  mirelant::app::UseChineseUiFont();
  QApplication::setApplicationName(QStringLiteral("mirelant"));
  QGuiApplication::setDesktopFileName(
      QStringLiteral("mirelant"));  // ties windows to mirelant.desktop
  // Qt's own texts in Chinese; where they are missing, the standard dialogs stay English.
  mirelant::app::InstallChineseTranslations(app);
  mirelant::app::QtDialogProvider dialogs;
  mirelant::app::MainWindow window(dialogs);
  window.OnMainWindowCreated();
  window.show();

  const int status = app.exec();
  // Runs still working, or waiting for a dialog, end with the process: their
  // output goes to unnamed temporary files that vanish with it, and nothing of
  // theirs is destroyed under them.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}
