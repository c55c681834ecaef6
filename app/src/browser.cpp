#include "mirelant/app/browser.h"

#include <QCoreApplication>
#include <QTextBrowser>

// The web engine is built only where it is found (Linux); a Windows build
// always takes the text browser.
#ifdef MIRELANT_WITH_WEBENGINE
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdlib>
#include <string>

#include <unistd.h>
#endif

namespace mirelant::app {

namespace {

class TextBrowser final : public Browser {
 public:
  explicit TextBrowser(QWidget* parent) : Browser(parent), view_(new QTextBrowser(parent)) {
    view_->setOpenExternalLinks(true);
  }
  QWidget* view() override { return view_; }
  void Load(const QUrl& address) override {
    if (view_->source() == address) {
      view_->reload();
    } else {
      view_->setSource(address);
    }
    emit LoadFinished(!view_->document()->isEmpty());
  }

 private:
  QTextBrowser* view_;
};

#ifdef MIRELANT_WITH_WEBENGINE
class WebEngineBrowser final : public Browser {
 public:
  explicit WebEngineBrowser(QWidget* parent) : Browser(parent), view_(new QWebEngineView(parent)) {
    connect(view_->page(), &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& loading) {
              if (loading.url() == BlankPage() ||
                  loading.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
                return;
              }
              emit LoadFinished(loading.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
            });
    // The engine makes the view's drawing surface with its first page, not
    // with the view: an empty page now, so the surface is there before the
    // window is made. Its loading is not told as a LoadFinished.
    view_->setUrl(BlankPage());
  }
  QWidget* view() override { return view_; }
  void Load(const QUrl& address) override { view_->setUrl(address); }

 private:
  static QUrl BlankPage() { return QUrl(QStringLiteral("about:blank")); }

  QWebEngineView* view_;
};

void AppendChromiumFlag(const char* flag) {
  std::string flags;
  if (const char* old = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS")) flags = old;
  if (flags.find(flag) != std::string::npos) return;
  if (!flags.empty()) flags += ' ';
  flags += flag;
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
}
#endif

}  // namespace

Browser* CreateTextBrowser(QWidget* parent) { return new TextBrowser(parent); }

Browser* CreateDefaultBrowser(QWidget* parent) {
#ifdef MIRELANT_WITH_WEBENGINE
  return new WebEngineBrowser(parent);
#else
  return new TextBrowser(parent);
#endif
}

bool HasWebEngine() {
#ifdef MIRELANT_WITH_WEBENGINE
  return true;
#else
  return false;
#endif
}

void PrepareBrowserEnvironment() {
#ifdef MIRELANT_WITH_WEBENGINE
  // The engine's sandbox refuses to run as root; a user should not have to
  // know the switch for that.
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  // Without a screen there is no GPU to draw with.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && std::string(platform).starts_with("offscreen")) {
    AppendChromiumFlag("--disable-gpu");
  }
  // The engine shares its drawing contexts with the widgets.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
}

}  // namespace mirelant::app
