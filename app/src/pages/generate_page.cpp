/*
 * Builds the generate page, which has a rule edit, a count edit and three buttons that insert
 * digit, letter or Chinese placeholders into the rule at its cursor. Bind registers both edits as
 * live-text slots, and SlotOf maps the rule and count fields to them. Requests copies the rule
 * text and the parsed count into one request.
 */
#include "mirelant/app/pages/generate_page.h"

#include "mirelant/app/controls.h"
#include "mirelant/app/pages/field_binding.h"
#include "mirelant/app/qt_text.h"
#include "mirelant/app/window_texts.h"
#include "mirelant/ops/settings.h"

namespace mirelant::app {

GeneratePage::GeneratePage(QWidget* parent) : OperationPage(ops::Operation::kGenerate, parent) {
  struct Insert {
    const char* name;
    const char* caption;
    int x;
    // A single char, widened through Latin-1 below, so each placeholder must be one Latin-1
    // character.
    char placeholder;
  };
  const Insert inserts[3] = {{"按钮1", texts::kInsertDigit, 16, ops::kDigitPlaceholder},
                             {"按钮2", texts::kInsertLetter, 124, ops::kLetterPlaceholder},
                             {"按钮3", texts::kInsertChinese, 232, ops::kChinesePlaceholder}};
  // Buttons at x 16, 124 and 232, each 96 wide, leave 12 pixels between them.
  for (const Insert& insert : inserts) {
    QPushButton* button = Place(MakeButton(ToQString(insert.name), ToQString(insert.caption)),
                                QRect(insert.x, 109, 96, 24));
    // The rule box keeps the focus, and with it its selection, when one of
    // these is clicked, so the placeholder replaces what was selected.
    button->setFocusPolicy(Qt::NoFocus);
    const QString placeholder(QChar::fromLatin1(insert.placeholder));
    connect(button, &QPushButton::clicked, this,
            [this, placeholder] { InsertPlaceholder(placeholder); });
  }
  Place(MakeRowLabel(QStringLiteral("标签8"), ToQString(texts::kRuleLabel)), QRect(8, 145, 48, 20));
  rule_ = Place(MakeLineEdit(QStringLiteral("编辑框6")), QRect(74, 145, 160, 20));
  Place(MakeRowLabel(QStringLiteral("标签9"), ToQString(texts::kCountLabel)),
        QRect(8, 177, 56, 24));
  // IntegerEdit is bound with BindLineEdit and read with text(), so it must be a QLineEdit.
  count_ = Place(new IntegerEdit(QStringLiteral("编辑框7")), QRect(74, 177, 54, 20));
}

// QLineEdit::insert replaces any selected text, or inserts at the cursor when nothing is selected.
void GeneratePage::InsertPlaceholder(const QString& placeholder) { rule_->insert(placeholder); }

void GeneratePage::Bind(LiveTexts& texts) {
  rule_slot_ = BindLineEdit(texts, rule_);
  count_slot_ = BindLineEdit(texts, count_);
}

std::vector<ops::RunRequest> GeneratePage::Requests(ops::RunRequest base) const {
  base.generate_rule = rule_->text().toStdString();
  // The count goes through CountOf, the same GBK-based parse the split page uses.
  base.generate_count = CountOf(count_->text());
  return {base};
}

std::optional<LiveTexts::Slot> GeneratePage::SlotOf(ops::Field field,
                                                    const ops::RunRequest&) const {
  if (field == ops::Field::kGenerateRule) return rule_slot_;
  if (field == ops::Field::kGenerateCount) return count_slot_;
  return std::nullopt;
}

void GeneratePage::ShowExample() {
  // Sample values only: a rule and a count of 1000.
  rule_->setText(QStringLiteral("135535%%%%%"));
  count_->setText(QStringLiteral("1000"));
}

}  // namespace mirelant::app
