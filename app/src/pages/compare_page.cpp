/*
 * Builds the compare operation's page, which holds a path box for the other file that also takes
 * dropped files, two mode choices with subtract checked at start, a keep-duplicates box and the
 * shared key-rule boxes. Bind registers the other-path box with the live texts and keeps its slot,
 * which SlotOf later hands out for the other-path field. Requests copies the widgets' current
 * state into the single request it returns.
 */
#include "mirelant/app/pages/compare_page.h"

#include "mirelant/app/controls.h"
#include "mirelant/app/drop_target.h"
#include "mirelant/app/pages/field_binding.h"
#include "mirelant/app/qt_text.h"
#include "mirelant/app/window_texts.h"

namespace mirelant::app {

ComparePage::ComparePage(QWidget* parent) : OperationPage(ops::Operation::kCompare, parent) {
  Place(MakeRowLabel(QStringLiteral("透明标签12"), ToQString(texts::kOtherPathLabel)),
        QRect(6, 110, 64, 28));
  other_ = Place(MakeTextBox(QStringLiteral("编辑框_对比文件")), QRect(70, 108, 462, 32));
  other_->setPlaceholderText(ToQString(texts::kOtherPathHint));
  DropTarget::TakeDropsInto(other_);
  subtract_ = Place(MakeRadioButton(QStringLiteral("单选框5"), ToQString(texts::kSubtract)),
                    QRect(8, 146, 190, 24));
  intersect_ = Place(MakeRadioButton(QStringLiteral("单选框6"), ToQString(texts::kIntersect)),
                     QRect(206, 146, 200, 24));
  // Subtract starts checked, so a mode is chosen before the user touches either box.
  subtract_->setChecked(true);
  keep_duplicates_ =
      Place(MakeCheckBox(QStringLiteral("选择框7"), ToQString(texts::kKeepDuplicates)),
            QRect(8, 174, 100, 24));
  // The key-rule boxes sit on the same row as keep-duplicates, starting at x 116, just right of
  // its 8..108 span.
  key_rule_.emplace(*this, QStringLiteral("选择框8"), QStringLiteral("选择框9"), 116, 174);
}

// Any mode other than kSubtract maps to the intersect box.
QRadioButton* ComparePage::mode_box(ops::CompareMode mode) const {
  return mode == ops::CompareMode::kSubtract ? subtract_ : intersect_;
}

void ComparePage::Bind(LiveTexts& texts) { other_slot_ = BindPathBox(texts, other_); }

std::vector<ops::RunRequest> ComparePage::Requests(ops::RunRequest base) const {
  base.other_path = PathOfBox(*other_);
  // Only intersect_ is read, so any state where it is unchecked, even with both unchecked, yields
  // kSubtract.
  base.compare_mode =
      intersect_->isChecked() ? ops::CompareMode::kIntersect : ops::CompareMode::kSubtract;
  base.keep_duplicates = keep_duplicates_->isChecked();
  base.key_rule = key_rule_->Rule();
  return {base};
}

// The request is ignored: this page has one mode layout, so the other-path field always maps to
// the same box.
std::optional<LiveTexts::Slot> ComparePage::SlotOf(ops::Field field, const ops::RunRequest&) const {
  if (field == ops::Field::kOtherPath) return other_slot_;
  return std::nullopt;
}

void ComparePage::ShowExample() {
  other_->setPlainText(QStringLiteral("/home/user/文本/黑名单.txt"));
  subtract_->setChecked(true);
  key_rule_->ignore_case()->setChecked(true);
  key_rule_->trim()->setChecked(true);
}

}  // namespace mirelant::app
