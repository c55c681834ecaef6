/*
 * Describes and builds the tab page of each text operation. Each OperationPageInfo lists an
 * operation's names, captions, geometry and explanation, and OperationPage turns one into an
 * explanation group and a start button that stays disabled until enabled from outside, then emits
 * StartRequested with its operation. Subclasses add their own inputs, and their BindControls
 * copies each input into a ControlState once and again on every change. The ControlState is held
 * by reference inside those connections, so it must outlive the page's controls.
 */
#include "mirelant/app/operation_pages.h"

#include "mirelant/app/controls.h"
#include "mirelant/app/qt_text.h"
#include "mirelant/app/window_texts.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/lines.h"

namespace mirelant::app {

using ops::Operation;

// Fields in order: operation, tab text, button name and caption, group name and rectangle, label
// name and size, explanation text.
const OperationPageInfo kDedupPageInfo = {Operation::kRemoveDuplicates,
                                          texts::kDedupTab,
                                          "按钮_去除重复",
                                          texts::kDedupButton,
                                          "分组框1",
                                          QRect(8, 32, 616, 72),
                                          "透明标签3",
                                          QSize(581, 33),
                                          texts::kDedupExplanation};
const OperationPageInfo kShufflePageInfo = {
    Operation::kShuffle,   texts::kShuffleTab, "按钮_打乱顺序",
    texts::kShuffleButton, "分组框2",          QRect(8, 32, 616, 72),
    "透明标签4",           QSize(389, 33),     texts::kShuffleExplanation};
const OperationPageInfo kSplitPageInfo = {
    Operation::kSplit,     texts::kSplitTab, "按钮_分割文本", texts::kSplitButton,     "分组框3",
    QRect(8, 32, 616, 72), "透明标签5",      QSize(389, 39),  texts::kSplitExplanation};
const OperationPageInfo kMergePageInfo = {
    Operation::kMerge,     texts::kMergeTab, "按钮_合并文本", texts::kMergeButton,     "分组框4",
    QRect(8, 33, 616, 72), "透明标签7",      QSize(597, 33),  texts::kMergeExplanation};
const OperationPageInfo kExtractPageInfo = {
    Operation::kExtract,   texts::kExtractTab, "按钮_提取文本",
    texts::kExtractButton, "分组框5",          QRect(8, 33, 616, 72),
    "透明标签8",           QSize(589, 33),     texts::kExtractExplanation};
const OperationPageInfo kReplacePageInfo = {
    Operation::kReplace,   texts::kReplaceTab, "按钮_替换文本",
    texts::kReplaceButton, "分组框6",          QRect(8, 33, 616, 72),
    "透明标签9",           QSize(389, 33),     texts::kReplaceExplanation};
const OperationPageInfo kGeneratePageInfo = {
    Operation::kGenerate,   texts::kGenerateTab, "按钮_生成文本",
    texts::kGenerateButton, "分组框8",           QRect(8, 33, 616, 72),
    "透明标签10",           QSize(597, 48),      texts::kGenerateExplanation};

// A linear search over the seven tables: PageInfoOf(Operation::kSplit) returns kSplitPageInfo, and
// an operation not listed gets kDedupPageInfo.
const OperationPageInfo& PageInfoOf(Operation op) {
  static const OperationPageInfo* const kInfos[] = {
      &kDedupPageInfo,   &kShufflePageInfo, &kSplitPageInfo,   &kMergePageInfo,
      &kExtractPageInfo, &kReplacePageInfo, &kGeneratePageInfo};
  for (const OperationPageInfo* info : kInfos) {
    if (info->operation == op) return *info;
  }
  return kDedupPageInfo;  // every operation has a page
}

namespace {

// Keeps state's copy of control equal to the text of edit.
void BindLine(ControlState& state, QLineEdit* edit, ops::Control control) {
  // Copies the current text first, so the state is right before any edit; the edit is the
  // connection's context, so the update stops once the edit is destroyed.
  state.SetText(control, edit->text());
  QObject::connect(edit, &QLineEdit::textChanged, edit,
                   [&state, control](const QString& text) { state.SetText(control, text); });
}

}  // namespace

OperationPage::OperationPage(const OperationPageInfo& info, QWidget* parent)
    : TabPage(parent), info_(info) {
  QGroupBox* group =
      Place(MakeGroupBox(ToQString(info.group_name), ToQString(texts::kExplanationGroup)),
            info.group_rect);
  QLabel* label = MakeExplanationLabel(ToQString(info.label_name), ToQString(info.explanation));
  label->setParent(group);
  // The label sits at (11, 16) inside the group, sized per operation from info.
  label->setGeometry(QRect(QPoint(11, 16), info.label_size));

  // Every page puts its start button at the same place.
  start_button_ = Place(MakeButton(ToQString(info.button_name), ToQString(info.button_caption)),
                        QRect(542, 107, 80, 32));
  start_button_->setEnabled(false);
  // The lambda emits the operation stored in info_, so one handler serves every page.
  connect(start_button_, &QPushButton::clicked, this,
          [this] { emit StartRequested(info_.operation); });
}

SplitPage::SplitPage(QWidget* parent) : OperationPage(kSplitPageInfo, parent) {
  Place(MakeRowLabel(QStringLiteral("透明标签6"), ToQString(texts::kPartCountLabel)),
        QRect(310, 107, 56, 32));
  // IntegerEdit limits the part count to typed digits and "-", normalised when focus leaves.
  part_count_ = Place(new IntegerEdit(QStringLiteral("编辑框_分割份数")), QRect(374, 107, 48, 32));
}

void SplitPage::BindControls(ControlState& state) {
  BindLine(state, part_count_, ops::Control::kPartCount);
}

ExtractPage::ExtractPage(QWidget* parent) : OperationPage(kExtractPageInfo, parent) {
  struct Row {
    const char* box;
    const char* label;
    const char* label_text;
    int label_width;
    int y;
  };
  // Three rows 32 px apart, at y 112, 144 and 176, each with a box at x 9 and its label at x 24.
  const Row rows[3] = {{"选择框1", "标签4", texts::kRow1Label, 38, 112},
                       {"选择框2", "标签5", texts::kRow2Label, 40, 144},
                       {"选择框3", "标签6", texts::kRow3Label, 40, 176}};
  for (int i = 0; i < 3; ++i) {
    modes_[i] = Place(new ModeCheckBox(ToQString(rows[i].box)), QRect(9, rows[i].y, 16, 24));
    Place(MakeRowLabel(ToQString(rows[i].label), ToQString(rows[i].label_text)),
          QRect(24, rows[i].y, rows[i].label_width, 24));
    // Pressing an unchecked box clears the other two, so pressing never leaves two boxes checked.
    connect(modes_[i], &ModeCheckBox::PressedWhileUnchecked, this, &ExtractPage::ClearOtherModes);
  }
  // The first row takes two marks, marks_[0] and marks_[1]; the second and third rows take one
  // each.
  marks_[0] = Place(MakeLineEdit(QStringLiteral("编辑框1")), QRect(64, 112, 50, 24));
  Place(MakeRowLabel(QStringLiteral("标签1"), ToQString(texts::kDash)), QRect(122, 112, 5, 24));
  marks_[1] = Place(MakeLineEdit(QStringLiteral("编辑框2")), QRect(138, 112, 50, 24));
  Place(MakeRowLabel(QStringLiteral("标签2"), ToQString(texts::kBetween)), QRect(195, 112, 24, 24));
  marks_[2] = Place(MakeLineEdit(QStringLiteral("编辑框3")), QRect(64, 144, 50, 24));
  Place(MakeRowLabel(QStringLiteral("标签3"), ToQString(texts::kLeftOf)), QRect(124, 144, 24, 24));
  marks_[3] = Place(MakeLineEdit(QStringLiteral("编辑框4")), QRect(64, 176, 50, 24));
  Place(MakeRowLabel(QStringLiteral("标签7"), ToQString(texts::kRightOf)), QRect(124, 176, 24, 24));
}

void ExtractPage::BindControls(ControlState& state) {
  BindLine(state, marks_[0], ops::Control::kMark1);
  BindLine(state, marks_[1], ops::Control::kMark2);
  BindLine(state, marks_[2], ops::Control::kMark3);
  BindLine(state, marks_[3], ops::Control::kMark4);
  for (ops::ModeBox box : {ops::ModeBox::kBetween, ops::ModeBox::kLeft, ops::ModeBox::kRight}) {
    ModeCheckBox* check = mode_box(box);
    // Each box's state is stored first, then follows its toggled signal.
    state.SetChecked(box, check->isChecked());
    connect(check, &QCheckBox::toggled, this,
            [&state, box](bool checked) { state.SetChecked(box, checked); });
  }
}

ModeCheckBox* ExtractPage::mode_box(ops::ModeBox box) const {
  // A ModeBox maps to modes_ at its value minus one, so the value 1 is the first row's box.
  return modes_[static_cast<int>(box) - 1];
}

// Numbers start at 1: mark(1) is marks_[0] and mark(4) is marks_[3].
QLineEdit* ExtractPage::mark(int number) const { return marks_[number - 1]; }

void ExtractPage::ClearOtherModes(ModeCheckBox* pressed) {
  for (ModeCheckBox* box : modes_) {
    // setChecked(false) emits toggled, so the boxes cleared here also update the bound state.
    if (box != pressed) box->setChecked(false);
  }
}

ReplacePage::ReplacePage(QWidget* parent) : OperationPage(kReplacePageInfo, parent) {
  QGroupBox* group = Place(MakeGroupBox(QStringLiteral("分组框7"), ToQString(texts::kRulesGroup)),
                           QRect(8, 113, 384, 96));
  // The rules box lives inside the group at (10, 16), not on the page itself.
  rules_ = MakeTextBox(QStringLiteral("编辑框5"));
  rules_->setParent(group);
  rules_->setGeometry(10, 16, 360, 72);
}

void ReplacePage::BindControls(ControlState& state) {
  // Rules are stored with "\r\n" line ends and re-read in full on every change.
  state.SetText(ops::Control::kRules, TextBoxText(*rules_));
  connect(rules_, &QPlainTextEdit::textChanged, this,
          [this, &state] { state.SetText(ops::Control::kRules, TextBoxText(*rules_)); });
}

GeneratePage::GeneratePage(QWidget* parent) : OperationPage(kGeneratePageInfo, parent) {
  struct Insert {
    const char* name;
    const char* caption;
    int x;
    int settings_line;  // the placeholder's line in the operation settings
  };
  // settings_line picks which line of the operation settings a button inserts: 4, 5 and 6 for the
  // three buttons.
  const Insert inserts[3] = {{"按钮1", texts::kInsertDigit, 16, 4},
                             {"按钮2", texts::kInsertLetter, 124, 5},
                             {"按钮3", texts::kInsertChinese, 232, 6}};
  for (const Insert& insert : inserts) {
    QPushButton* button = Place(MakeButton(ToQString(insert.name), ToQString(insert.caption)),
                                QRect(insert.x, 109, 96, 24));
    // The rule box keeps the focus, and with it its selection, when one of
    // these is clicked, so the placeholder replaces what was selected.
    button->setFocusPolicy(Qt::NoFocus);
    // The placeholder is read once here and held by the click handler.
    const QString placeholder =
        QString::fromStdString(LineOfText(ops::kOperationSettings, insert.settings_line));
    connect(button, &QPushButton::clicked, this,
            [this, placeholder] { InsertPlaceholder(placeholder); });
  }
  Place(MakeRowLabel(QStringLiteral("标签8"), ToQString(texts::kRuleLabel)), QRect(8, 145, 48, 20));
  rule_ = Place(MakeLineEdit(QStringLiteral("编辑框6")), QRect(74, 145, 160, 20));
  Place(MakeRowLabel(QStringLiteral("标签9"), ToQString(texts::kCountLabel)),
        QRect(8, 177, 56, 24));
  // IntegerEdit keeps the count to a clamped whole number.
  count_ = Place(new IntegerEdit(QStringLiteral("编辑框7")), QRect(74, 177, 54, 20));
}

void GeneratePage::BindControls(ControlState& state) {
  BindLine(state, rule_, ops::Control::kRule);
  BindLine(state, count_, ops::Control::kGenerateCount);
}

// QLineEdit::insert replaces any selected text in the rule box, or inserts at the cursor.
void GeneratePage::InsertPlaceholder(const QString& placeholder) { rule_->insert(placeholder); }

}  // namespace mirelant::app
