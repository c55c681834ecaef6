/*
 * Shows the tutorial page from the program's resources in a browser made by the given factory,
 * numbering each load in the TutorialLoading signal.
 */
#include "mirelant/app/video_page.h"

namespace mirelant::app {

QUrl VideoPageAddress() { return QUrl(QStringLiteral("qrc:/mirelant/tutorial/index.html")); }

VideoPage::VideoPage(const BrowserFactory& make_browser, QWidget* parent)
    : TabPage(parent), browser_(make_browser(this)) {
  browser_->view()->setObjectName(QStringLiteral("超文本浏览框1"));
  Place(browser_->view(), QRect(5, 26, 619, 360));
}

void VideoPage::LoadTutorial() {
  ++loads_;
  emit TutorialLoading(loads_);
  browser_->Load(VideoPageAddress());
}

}  // namespace mirelant::app
