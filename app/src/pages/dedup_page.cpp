/*
 * Builds the remove-duplicates page, which holds four keep-mode choices, a count-lines box and the
 * shared key-rule boxes. Requests reads the checked keep mode and the boxes into the single
 * request it returns. ShowExample sets a sample state.
 */
#include "mirelant/app/pages/dedup_page.h"

#include "mirelant/app/controls.h"
#include "mirelant/app/qt_text.h"
#include "mirelant/app/window_texts.h"

namespace mirelant::app {

namespace {

// The keep modes in the order of their boxes.
constexpr ops::KeepMode kModes[] = {ops::KeepMode::kFirst, ops::KeepMode::kLast,
                                    ops::KeepMode::kRepeated, ops::KeepMode::kSingle};

}  // namespace

DedupPage::DedupPage(QWidget* parent) : OperationPage(ops::Operation::kRemoveDuplicates, parent) {
  struct Choice {
    const char* name;
    const char* caption;
    QRect rect;
  };
  // Rows follow kModes order: index 0 is first, 1 last, 2 repeated, 3 single, laid out two per
  // row.
  const Choice modes[4] = {{"单选框1", texts::kKeepFirst, QRect(8, 110, 156, 24)},
                           {"单选框2", texts::kKeepLast, QRect(172, 110, 168, 24)},
                           {"单选框3", texts::kKeepRepeated, QRect(8, 138, 156, 24)},
                           {"单选框4", texts::kKeepSingle, QRect(172, 138, 168, 24)}};
  for (int i = 0; i < 4; ++i) {
    keep_[i] = Place(MakeRadioButton(ToQString(modes[i].name), ToQString(modes[i].caption)),
                     modes[i].rect);
  }
  // Keep-first starts checked, so a mode is set before any click.
  keep_[0]->setChecked(true);
  count_ = Place(MakeCheckBox(QStringLiteral("选择框4"), ToQString(texts::kCountLines)),
                 QRect(8, 170, 112, 24));
  key_rule_.emplace(*this, QStringLiteral("选择框5"), QStringLiteral("选择框6"), 128, 170);
}

// Indexes keep_ by the mode's integer value, which relies on that value matching the box's place
// in the modes table.
QRadioButton* DedupPage::keep_box(ops::KeepMode mode) const {
  return keep_[static_cast<int>(mode)];
}

std::vector<ops::RunRequest> DedupPage::Requests(ops::RunRequest base) const {
  // Each checked box overwrites base.keep, so the last checked mode in kModes order wins. If none
  // is checked, base.keep stays as the caller passed it.
  for (const ops::KeepMode mode : kModes) {
    if (keep_box(mode)->isChecked()) base.keep = mode;
  }
  base.count_lines = count_->isChecked();
  base.key_rule = key_rule_->Rule();
  return {base};
}

void DedupPage::ShowExample() {
  keep_box(ops::KeepMode::kFirst)->setChecked(true);
  count_->setChecked(true);
  key_rule_->trim()->setChecked(true);
}

}  // namespace mirelant::app
