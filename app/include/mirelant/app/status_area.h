#pragma once
// The status bar 状态条1: pane 0 holds the operations' progress and closing
// texts exactly as they set them, and the summary of the last finished run as
// its tooltip. Beside it, while at least one run is working, an indicator
// shows how far the runs are (or only that they work, while that is not
// known), with the phase a run last began as its tooltip, and a small button
// offers to stop them.

#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>

namespace mirelant::app {

class StatusArea : public QStatusBar {
  Q_OBJECT

 public:
  explicit StatusArea(QWidget* parent = nullptr);

  QString PaneText() const { return pane0_->text(); }
  void SetPaneText(const QString& text);

  QString Summary() const { return pane0_->toolTip(); }
  void SetSummary(const QString& summary);

  void SetBusy(bool busy);
  bool busy() const { return !indicator_->isHidden(); }

  // Thousandths done, or -1 for not known.
  void SetProgress(int permille);
  // The indicator's value in thousandths, or -1 while it shows no figure.
  int progress() const;
  // The phase a run last began ("读入"), told as the indicator's tooltip.
  void SetPhase(const QString& phase);

  QToolButton* stop_button() const { return stop_; }

 signals:
  void StopClicked();

 private:
  QLabel* pane0_;
  QProgressBar* indicator_;
  QToolButton* stop_;
};

}  // namespace mirelant::app
