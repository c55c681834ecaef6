/*
 * Builds the split page, which holds one integer edit for the number of parts. Its live-text slot
 * answers the part-count field, and Requests parses the edit through CountOf.
 */
#include "mirelant/app/pages/split_page.h"

#include "mirelant/app/controls.h"
#include "mirelant/app/pages/field_binding.h"
#include "mirelant/app/qt_text.h"
#include "mirelant/app/window_texts.h"

namespace mirelant::app {

SplitPage::SplitPage(QWidget* parent) : OperationPage(ops::Operation::kSplit, parent) {
  Place(MakeRowLabel(QStringLiteral("透明标签6"), ToQString(texts::kPartCountLabel)),
        QRect(310, 107, 56, 32));
  // Sits at x 374, left of the start button at 542, on the same row.
  part_count_ = Place(new IntegerEdit(QStringLiteral("编辑框_分割份数")), QRect(374, 107, 48, 32));
}

void SplitPage::Bind(LiveTexts& texts) { part_count_slot_ = BindLineEdit(texts, part_count_); }

std::vector<ops::RunRequest> SplitPage::Requests(ops::RunRequest base) const {
  // Same parse as the generate count, through CountOf.
  base.part_count = CountOf(part_count_->text());
  return {base};
}

std::optional<LiveTexts::Slot> SplitPage::SlotOf(ops::Field field, const ops::RunRequest&) const {
  if (field == ops::Field::kPartCount) return part_count_slot_;
  return std::nullopt;
}

void SplitPage::ShowExample() { part_count_->setText(QStringLiteral("3")); }

}  // namespace mirelant::app
