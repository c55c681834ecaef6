#pragma once
// A page of 选择夹1: the group box "功能说明" with the operation's explanation
// and its start button at 542,107, as the operation's catalogue record
// describes them. Pages whose operation reads parameters add their controls
// (one class each, made by MakeOperationPage).

#include <QPushButton>
#include <QRect>
#include <optional>
#include <vector>

#include "mirelant/app/live_texts.h"
#include "mirelant/app/tab_control.h"
#include "mirelant/ops/catalogue.h"
#include "mirelant/ops/request.h"

namespace mirelant::app {

class OperationPage : public TabPage {
  Q_OBJECT

 public:
  explicit OperationPage(ops::Operation operation, QWidget* parent = nullptr);

  ops::Operation operation() const { return operation_; }
  QString title() const;
  // Created disabled; start-up enables it.
  QPushButton* start_button() const { return start_button_; }

  // Window thread, once: gives each field the page's runs read again a slot
  // in texts and keeps it up to date. texts must outlive the page.
  virtual void Bind(LiveTexts& texts) { (void)texts; }

  // The runs a click of the start button asks for: base (the operation and
  // the input path) with the page's parameters as they stand.
  virtual std::vector<ops::RunRequest> Requests(ops::RunRequest base) const { return {base}; }

  // Fills the page's controls with example values, for the tutorial's
  // pictures.
  virtual void ShowExample() {}

  // The slot of a field the request's run reads again, or nothing when the
  // page has none for it.
  virtual std::optional<LiveTexts::Slot> SlotOf(ops::Field field,
                                                const ops::RunRequest& request) const {
    (void)field;
    (void)request;
    return std::nullopt;
  }

 signals:
  void StartRequested(mirelant::ops::Operation op);

 private:
  ops::Operation operation_;
  QPushButton* start_button_;
};

// The page of op: the class that adds op's controls, or the plain page.
OperationPage* MakeOperationPage(ops::Operation op);

// A layout rectangle of the catalogue as Qt's.
inline QRect ToQRect(const ops::Rect& rect) {
  return QRect(rect.x, rect.y, rect.width, rect.height);
}

}  // namespace mirelant::app
