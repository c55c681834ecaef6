#pragma once
// The main window: caption "MirelantV1.3", the tab control 选择夹2 with the
// pages "运行界面", "软件说明" and "视频教程", and the status bar 状态条1. It
// wires the start buttons to the runs their pages ask for.

#include <QWidget>
#include <memory>

#include "mirelant/app/browser.h"
#include "mirelant/app/description_page.h"
#include "mirelant/app/dialogs.h"
#include "mirelant/app/drop_target.h"
#include "mirelant/app/run_launcher.h"
#include "mirelant/app/run_page.h"
#include "mirelant/app/status_area.h"
#include "mirelant/app/tab_control.h"
#include "mirelant/app/video_page.h"
#include "mirelant/app/window_host.h"

namespace mirelant::app {

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // dialogs must outlive the window.
  explicit MainWindow(DialogProvider& dialogs, BrowserFactory make_browser = CreateDefaultBrowser,
                      QWidget* parent = nullptr);
  ~MainWindow() override;

  // Start-up, once the window and its controls exist: the look, the
  // description, the whole window as drop area, and last the start buttons.
  void OnMainWindowCreated();

  // The dropped text (paths separated by CR LF): its first path goes into the
  // path box, or into onto, a path box of its own that the drop landed on.
  void OnFilesDropped(const QString& dropped_text, QPlainTextEdit* onto = nullptr);
  // Loads the tutorial when page "视频教程" is the one now selected.
  void OnTopTabChanged();
  // The stop button: asks, then stops the runs going now.
  void OnStopClicked();

  TabControl* pages() const { return pages_; }
  RunPage* run_page() const { return run_page_; }
  DescriptionPage* description_page() const { return description_page_; }
  VideoPage* video_page() const { return video_page_; }
  StatusArea* status_area() const { return status_; }
  RunLauncher* runs() const { return runs_; }
  SaveFileDialog* save_dialog() const { return save_dialog_; }
  WindowHost* host() const { return host_.get(); }

 signals:
  void RunFinished(mirelant::ops::Operation op, mirelant::ops::RunOutcome outcome);

 protected:
  // While runs go, asks "还有任务正在运行，确定退出吗？" first; closing stops them.
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // A worker ended: the summary when it was done.
  void OnRunFinished(const WorkerEnd& end);
  // Keeps the outer size 645x492 once the window system tells its frame.
  void FitOuterSize();

  DialogProvider& dialogs_;
  SaveFileDialog* save_dialog_;
  std::shared_ptr<WindowHost> host_;
  TabControl* pages_;
  RunPage* run_page_;
  DescriptionPage* description_page_;
  VideoPage* video_page_;
  StatusArea* status_;
  DropTarget* drop_target_;
  RunLauncher* runs_;
  QMargins frame_;
  bool close_asked_ = false;      // the close question is open
  bool close_confirmed_ = false;  // the user agreed to close while runs go
};

}  // namespace mirelant::app
