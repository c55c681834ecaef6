/*
 * Builds the extract page, which has three mode rows (between, left of, right of), each with a
 * check box, a label and its mark edits. Pressing an unchecked mode box clears the others.
 * Requests still emits one request per checked mode, each carrying the marks of its own row. Bind
 * gives each of the four mark edits a live-text slot. SlotOf then uses a request's mode to choose
 * which slot answers the first and second mark fields, so the same field name reads different
 * edits per mode.
 */
#include "mirelant/app/pages/extract_page.h"

#include "mirelant/app/controls.h"
#include "mirelant/app/pages/field_binding.h"
#include "mirelant/app/qt_text.h"
#include "mirelant/app/window_texts.h"

namespace mirelant::app {

namespace {

// Same order as the rows and as modes_, so mode_box's value-minus-one index lands on the right
// box.
constexpr ops::ExtractMode kModes[] = {ops::ExtractMode::kBetween, ops::ExtractMode::kLeft,
                                       ops::ExtractMode::kRight};

}  // namespace

ExtractPage::ExtractPage(QWidget* parent) : OperationPage(ops::Operation::kExtract, parent) {
  struct Row {
    const char* box;
    const char* label;
    const char* label_text;
    int label_width;
    int y;
  };
  // Row y values 112, 144 and 176 match the y of the mark edits placed below, keeping each box
  // beside its marks.
  const Row rows[3] = {{"选择框1", "标签4", texts::kRow1Label, 38, 112},
                       {"选择框2", "标签5", texts::kRow2Label, 40, 144},
                       {"选择框3", "标签6", texts::kRow3Label, 40, 176}};
  for (int i = 0; i < 3; ++i) {
    modes_[i] = Place(new ModeCheckBox(ToQString(rows[i].box)), QRect(9, rows[i].y, 16, 24));
    Place(MakeRowLabel(ToQString(rows[i].label), ToQString(rows[i].label_text)),
          QRect(24, rows[i].y, rows[i].label_width, 24));
    // When a box signals a press while unchecked, every other box is unchecked, so clicks normally
    // leave one mode on.
    connect(modes_[i], &ModeCheckBox::PressedWhileUnchecked, this, &ExtractPage::ClearOtherModes);
  }
  // Marks 1 and 2 share the between row (mark1 - mark2), mark 3 is on the left-of row and mark 4
  // on the right-of row.
  marks_[0] = Place(MakeLineEdit(QStringLiteral("编辑框1")), QRect(64, 112, 50, 24));
  Place(MakeRowLabel(QStringLiteral("标签1"), ToQString(texts::kDash)), QRect(122, 112, 5, 24));
  marks_[1] = Place(MakeLineEdit(QStringLiteral("编辑框2")), QRect(138, 112, 50, 24));
  Place(MakeRowLabel(QStringLiteral("标签2"), ToQString(texts::kBetween)), QRect(195, 112, 24, 24));
  marks_[2] = Place(MakeLineEdit(QStringLiteral("编辑框3")), QRect(64, 144, 50, 24));
  Place(MakeRowLabel(QStringLiteral("标签3"), ToQString(texts::kLeftOf)), QRect(124, 144, 24, 24));
  marks_[3] = Place(MakeLineEdit(QStringLiteral("编辑框4")), QRect(64, 176, 50, 24));
  Place(MakeRowLabel(QStringLiteral("标签7"), ToQString(texts::kRightOf)), QRect(124, 176, 24, 24));
}

ModeCheckBox* ExtractPage::mode_box(ops::ExtractMode mode) const {
  // Assumes mode values count from 1 in row order, for example kBetween goes to modes_[0].
  return modes_[static_cast<int>(mode) - 1];
}

// Number is 1-based, 1 to 4, matching the mark rows.
QLineEdit* ExtractPage::mark(int number) const { return marks_[number - 1]; }

// Gives the mark number read as the first mark: between 1 (its second is mark 2), left 3, right 4.
// A value outside the switch falls back to 3.
int ExtractPage::FirstMarkOf(ops::ExtractMode mode) {
  switch (mode) {
    case ops::ExtractMode::kBetween:
      return 1;
    case ops::ExtractMode::kLeft:
      return 3;
    case ops::ExtractMode::kRight:
      return 4;
  }
  return 3;
}

void ExtractPage::Bind(LiveTexts& texts) {
  // mark_slots_[n - 1] holds the slot of mark n, the same indexing SlotOf uses.
  for (int i = 0; i < 4; ++i) mark_slots_[i] = BindLineEdit(texts, marks_[i]);
}

std::vector<ops::RunRequest> ExtractPage::Requests(ops::RunRequest base) const {
  std::vector<ops::RunRequest> requests;
  // Each checked mode gets its own copy of base. For example, between and right both checked give
  // two requests: one with first "[" and second "]", the other with mark 4 as first.
  for (ops::ExtractMode mode : kModes) {
    if (!mode_box(mode)->isChecked()) continue;
    ops::RunRequest request = base;
    request.extract_mode = mode;
    request.first_mark = mark(FirstMarkOf(mode))->text().toStdString();
    if (mode == ops::ExtractMode::kBetween) request.second_mark = mark(2)->text().toStdString();
    requests.push_back(std::move(request));
  }
  // None checked: one request without a mode, which is refused.
  if (requests.empty()) requests.push_back(std::move(base));
  return requests;
}

std::optional<LiveTexts::Slot> ExtractPage::SlotOf(ops::Field field,
                                                   const ops::RunRequest& request) const {
  // A request without a mode has no mark fields at all.
  if (!request.extract_mode) return std::nullopt;
  // For example kRight gives mark 4, so mark_slots_[3].
  if (field == ops::Field::kFirstMark) return mark_slots_[FirstMarkOf(*request.extract_mode) - 1];
  // Only between has a second mark, and it is always mark 2.
  if (field == ops::Field::kSecondMark && request.extract_mode == ops::ExtractMode::kBetween) {
    return mark_slots_[1];
  }
  return std::nullopt;
}

void ExtractPage::ShowExample() {
  mode_box(ops::ExtractMode::kBetween)->setChecked(true);
  mark(1)->setText(QStringLiteral("["));
  mark(2)->setText(QStringLiteral("]"));
}

// The pressed box itself is left as it is.
void ExtractPage::ClearOtherModes(ModeCheckBox* pressed) {
  for (ModeCheckBox* box : modes_) {
    if (box != pressed) box->setChecked(false);
  }
}

}  // namespace mirelant::app
