/*
 * Builds the replace page, which holds a multi-line rules box inside its own group. Bind registers
 * that box as a live-text slot answering the rules field. Requests passes the whole box text as
 * the rules.
 */
#include "mirelant/app/pages/replace_page.h"

#include <QGroupBox>

#include "mirelant/app/controls.h"
#include "mirelant/app/pages/field_binding.h"
#include "mirelant/app/qt_text.h"
#include "mirelant/app/window_texts.h"

namespace mirelant::app {

ReplacePage::ReplacePage(QWidget* parent) : OperationPage(ops::Operation::kReplace, parent) {
  QGroupBox* group = Place(MakeGroupBox(QStringLiteral("分组框7"), ToQString(texts::kRulesGroup)),
                           QRect(8, 113, 384, 96));
  // The rules box is parented to the group, so its geometry (10, 16) is relative to the group.
  rules_ = MakeTextBox(QStringLiteral("编辑框5"));
  rules_->setParent(group);
  rules_->setGeometry(10, 16, 360, 72);
}

void ReplacePage::Bind(LiveTexts& texts) { rules_slot_ = BindTextBox(texts, rules_); }

std::vector<ops::RunRequest> ReplacePage::Requests(ops::RunRequest base) const {
  // The full text is sent unparsed, so splitting into rules happens later.
  base.rules = TextBoxText(*rules_).toStdString();
  return {base};
}

std::optional<LiveTexts::Slot> ReplacePage::SlotOf(ops::Field field, const ops::RunRequest&) const {
  if (field == ops::Field::kRules) return rules_slot_;
  return std::nullopt;
}

void ReplacePage::ShowExample() { rules_->setPlainText(QStringLiteral("北京|上海\n张三|李四")); }

}  // namespace mirelant::app
