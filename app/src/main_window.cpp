#include "mirelant/app/main_window.h"

#include <QCloseEvent>
#include <QIcon>
#include <QPointer>

#include "mirelant/app/controls.h"
#include "mirelant/app/qt_text.h"
#include "mirelant/app/run_summary.h"
#include "mirelant/app/skin.h"
#include "mirelant/app/window_texts.h"
#include "mirelant/ops/runner.h"
#include "mirelant/ops/settings.h"

namespace mirelant::app {

namespace {

constexpr QSize kOuterSize(645, 492);
constexpr QPoint kPlace(50, 50);

}  // namespace

MainWindow::MainWindow(DialogProvider& dialogs, BrowserFactory make_browser, QWidget* parent)
    : QWidget(parent),
      dialogs_(dialogs),
      save_dialog_(new SaveFileDialog(dialogs, this)),
      host_(WindowHost::Create(*save_dialog_, dialogs, this)),
      pages_(new TabControl(QStringLiteral("选择夹2"), this)),
      run_page_(new RunPage),
      description_page_(new DescriptionPage),
      video_page_(new VideoPage(make_browser)),
      status_(new StatusArea(this)),
      drop_target_(new DropTarget(this)),
      runs_(new RunLauncher(host_, this)) {
  setObjectName(QStringLiteral("窗口1"));
  setWindowTitle(ToQString(texts::kCaption));
  setWindowIcon(QIcon(QStringLiteral(":/mirelant/mirelant.png")));

  pages_->setGeometry(0, 22, 640, 394);
  pages_->AddPage(run_page_, ToQString(texts::kRunTab));
  pages_->AddPage(description_page_, ToQString(texts::kDescriptionTab));
  pages_->AddPage(video_page_, ToQString(texts::kVideoTab));
  status_->setGeometry(0, 441, 334, 20);

  // The operations' fixed settings, kept outside the visible area.
  QPlainTextEdit* settings = MakeTextBox(QStringLiteral("编辑框8"));
  settings->setParent(this);
  settings->setGeometry(656, 128, 208, 104);
  settings->setPlainText(ToQString(ops::kOperationSettings));

  move(kPlace);
  setFixedSize(kOuterSize);

  for (OperationPage* page : run_page_->pages()) {
    connect(page, &OperationPage::StartRequested, runs_,
            [this](ops::Operation op) { runs_->Start(run_page_->RequestsOf(op)); });
  }
  connect(pages_, &QTabWidget::currentChanged, this, &MainWindow::OnTopTabChanged);
  connect(host_.get(), &WindowHost::StatusRequested, status_, &StatusArea::SetPaneText,
          Qt::QueuedConnection);
  connect(host_.get(), &WindowHost::ProgressChanged, status_, &StatusArea::SetProgress,
          Qt::QueuedConnection);
  // The format a run found is shown where the path is: in the path box's
  // tooltip, while the box still names what the run read.
  connect(
      host_.get(), &WindowHost::InputFormatFound, run_page_->format_tip(),
      [tip = run_page_->format_tip()](const QByteArray& path, const QString& name) {
        tip->ShowRunFormat(path.toStdString(), name);
      },
      Qt::QueuedConnection);
  connect(
      host_.get(), &WindowHost::PhaseBegun, status_,
      [this](ops::Operation, ops::Phase phase) {
        status_->SetPhase(ToQString(ops::PhaseName(phase)));
      },
      Qt::QueuedConnection);
  connect(runs_, &RunLauncher::RunningChanged, status_,
          [this](int running) { status_->SetBusy(running > 0); });
  connect(runs_, &RunLauncher::RunFinished, this, &MainWindow::OnRunFinished);
  connect(status_, &StatusArea::StopClicked, this, &MainWindow::OnStopClicked);
  connect(drop_target_, &DropTarget::FilesDropped, this, &MainWindow::OnFilesDropped);
}

MainWindow::~MainWindow() {
  host_->Shutdown();
  dialogs_.CloseAll();
}

void MainWindow::OnMainWindowCreated() {
  AttachBuiltInSkin(BuiltInSkin());
  description_page_->SetDescription(ToQString(texts::kDescription));
  drop_target_->Activate();
  for (OperationPage* page : run_page_->pages()) page->start_button()->setEnabled(true);
}

void MainWindow::OnFilesDropped(const QString& dropped_text, QPlainTextEdit* onto) {
  if (dropped_text.isEmpty()) return;
  const QString first = dropped_text.section(QStringLiteral("\r\n"), 0, 0);
  (onto != nullptr ? onto : run_page_->path_box())->setPlainText(first);
}

void MainWindow::OnTopTabChanged() {
  if (pages_->currentWidget() == video_page_) video_page_->LoadTutorial();
}

void MainWindow::OnStopClicked() {
  dialogs_.OpenQuestion(this, ToQString(texts::kStopQuestion),
                        [this, guard = QPointer<MainWindow>(this)](bool yes) {
                          if (guard && yes) host_->StopRuns();
                        });
}

void MainWindow::OnRunFinished(const WorkerEnd& end) {
  // The summary tells of this run only: what it did, or how the status says it
  // ended without output (stopped, failed, no lines; also stopped while its
  // save dialog was open). A run cancelled in its save dialog said nothing
  // and changes nothing. The notes the run told follow.
  if (end.outcome == ops::RunOutcome::kDone) {
    status_->SetSummary(
        WithNotes(end.summary ? SummaryText(end.op, *end.summary) : QString(), end.notes));
  } else if (!end.status.empty()) {
    status_->SetSummary(WithNotes(ToQString(end.status), end.notes));
  }
  emit RunFinished(end.op, end.outcome);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (runs_->running() > 0 && !close_confirmed_) {
    event->ignore();
    if (close_asked_) return;
    close_asked_ = true;
    dialogs_.OpenQuestion(this, ToQString(texts::kCloseQuestion),
                          [this, guard = QPointer<MainWindow>(this)](bool yes) {
                            if (!guard) return;
                            close_asked_ = false;
                            if (!yes) return;
                            close_confirmed_ = true;
                            // Not from inside this close event: close again afterwards.
                            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
                          });
    return;
  }
  // Workers still working stop at their next safe point, writing nothing;
  // those waiting for a dialog end as cancelled; the rest end with the process.
  host_->StopRuns();
  host_->Shutdown();
  dialogs_.CloseAll();
  event->accept();
}

bool MainWindow::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
      FitOuterSize();
      break;
    default:
      break;
  }
  return handled;
}

void MainWindow::FitOuterSize() {
  if (!isWindow()) return;
  const QRect outer = frameGeometry();
  const QRect inner = geometry();
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                       outer.right() - inner.right(), outer.bottom() - inner.bottom());
  if (frame == frame_) return;
  frame_ = frame;
  setFixedSize(kOuterSize.width() - frame.left() - frame.right(),
               kOuterSize.height() - frame.top() - frame.bottom());
}

}  // namespace mirelant::app
