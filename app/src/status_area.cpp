/*
 * Status bar with a text pane, a progress bar and a stop button. The bar and button appear only
 * while SetBusy(true) is in force. Progress is in thousandths, or indeterminate when negative. The
 * pane's tooltip carries the summary and the bar's tooltip carries the phase.
 */
#include "mirelant/app/status_area.h"

#include <algorithm>

#include "mirelant/app/qt_text.h"
#include "mirelant/app/window_texts.h"

namespace mirelant::app {

namespace {

// Progress is in thousandths, so 1000 is full.
constexpr int kPermille = 1000;

}  // namespace

StatusArea::StatusArea(QWidget* parent)
    : QStatusBar(parent), pane0_(new QLabel), indicator_(new QProgressBar), stop_(new QToolButton) {
  setObjectName(QStringLiteral("状态条1"));
  setSizeGripEnabled(false);
  pane0_->setObjectName(QStringLiteral("状态条1_栏0"));
  pane0_->setTextFormat(Qt::PlainText);
  addWidget(pane0_, 1);
  indicator_->setObjectName(QStringLiteral("状态条1_进度"));
  indicator_->setTextVisible(false);
  indicator_->setFixedWidth(72);
  indicator_->setMaximumHeight(12);
  // Starts indeterminate, the state progress() reports as -1.
  SetProgress(-1);
  addPermanentWidget(indicator_);
  // Hidden until SetBusy(true).
  indicator_->hide();
  stop_->setObjectName(QStringLiteral("状态条1_停止"));
  stop_->setText(ToQString(texts::kStopButton));
  stop_->setToolTip(ToQString(texts::kStopTip));
  stop_->setAutoRaise(true);
  stop_->setMaximumHeight(18);
  addPermanentWidget(stop_);
  stop_->hide();
  connect(stop_, &QToolButton::clicked, this, &StatusArea::StopClicked);
}

void StatusArea::SetPaneText(const QString& text) { pane0_->setText(text); }

void StatusArea::SetSummary(const QString& summary) { pane0_->setToolTip(summary); }

void StatusArea::SetPhase(const QString& phase) { indicator_->setToolTip(phase); }

// Going idle resets progress to indeterminate and clears the phase tooltip before hiding, so the
// next busy period starts clean.
void StatusArea::SetBusy(bool busy) {
  if (!busy) {
    SetProgress(-1);
    SetPhase(QString());
  }
  indicator_->setVisible(busy);
  stop_->setVisible(busy);
}

// Values above 1000 are clamped, for example 1500 shows as full.
void StatusArea::SetProgress(int permille) {
  if (permille < 0) {
    indicator_->setRange(0, 0);  // no known end: the bar just moves
    return;
  }
  indicator_->setRange(0, kPermille);
  indicator_->setValue(std::min(permille, kPermille));
}

// A range of 0 to 0 marks indeterminate, which is reported as -1.
int StatusArea::progress() const { return indicator_->maximum() == 0 ? -1 : indicator_->value(); }

}  // namespace mirelant::app
