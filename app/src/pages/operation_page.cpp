/*
 * Base page for every operation. It builds the explanation group, label and start button from the
 * operation's page info, and turns a start click into StartRequested carrying its operation. Pages
 * with fields derive from it, and the same info table supplies the title.
 */
#include "mirelant/app/pages/operation_page.h"

#include <QGroupBox>
#include <QLabel>

#include "mirelant/app/controls.h"
#include "mirelant/app/qt_text.h"
#include "mirelant/app/window_texts.h"

namespace mirelant::app {

OperationPage::OperationPage(ops::Operation operation, QWidget* parent)
    : TabPage(parent), operation_(operation) {
  const ops::PageInfo& info = ops::InfoOf(operation).page;
  QGroupBox* group =
      Place(MakeGroupBox(ToQString(info.group_name), ToQString(texts::kExplanationGroup)),
            ToQRect(info.group));
  QLabel* label = MakeExplanationLabel(ToQString(info.label_name), ToQString(info.explanation));
  // The label is a child of the group, so info.label is a rectangle relative to the group, not the
  // page.
  label->setParent(group);
  label->setGeometry(ToQRect(info.label));

  start_button_ = Place(MakeButton(ToQString(info.button_name), ToQString(info.button_caption)),
                        QRect(542, 107, 80, 32));
  // The start button begins disabled.
  start_button_->setEnabled(false);
  // The click carries operation_, so one handler can serve every page.
  connect(start_button_, &QPushButton::clicked, this, [this] { emit StartRequested(operation_); });
}

// Looked up from the operation info on each call, not stored.
QString OperationPage::title() const { return ToQString(ops::InfoOf(operation_).page.title); }

}  // namespace mirelant::app
