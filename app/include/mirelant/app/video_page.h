#pragma once
// Page "视频教程" of 选择夹2: the browser view 超文本浏览框1 showing the
// tutorial shipped inside the program. The view is made with the page, hidden,
// so that the window is made once for it (see BrowserFactory) and the first
// turn to the page does not remake the window; the tutorial loads the first
// time the page is selected, and again each time after.

#include <QUrl>

#include "mirelant/app/browser.h"
#include "mirelant/app/tab_control.h"

namespace mirelant::app {

// VideoPageAddress: the tutorial page inside the program's resources.
QUrl VideoPageAddress();

class VideoPage : public TabPage {
  Q_OBJECT

 public:
  explicit VideoPage(const BrowserFactory& make_browser, QWidget* parent = nullptr);

  // Loads VideoPageAddress into the view.
  void LoadTutorial();

  int loads() const { return loads_; }
  Browser* browser() const { return browser_; }

 signals:
  void TutorialLoading(int loads);

 private:
  Browser* browser_;
  int loads_ = 0;
};

}  // namespace mirelant::app
