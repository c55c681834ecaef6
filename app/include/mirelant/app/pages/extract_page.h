#pragma once
// The page of 提取文本: three rows, one a mode, each a mode box 选择框1 to
// 选择框3 with its mark boxes 编辑框1 to 编辑框4. A click starts one run per
// checked mode box, in the order 1, 2, 3.

#include <QLineEdit>

#include "mirelant/app/mode_check_box.h"
#include "mirelant/app/pages/operation_page.h"

namespace mirelant::app {

class ExtractPage : public OperationPage {
  Q_OBJECT

 public:
  explicit ExtractPage(QWidget* parent = nullptr);
  ModeCheckBox* mode_box(ops::ExtractMode mode) const;
  // 编辑框1 to 编辑框4 by their number.
  QLineEdit* mark(int number) const;

  void Bind(LiveTexts& texts) override;
  std::vector<ops::RunRequest> Requests(ops::RunRequest base) const override;
  std::optional<LiveTexts::Slot> SlotOf(ops::Field field,
                                        const ops::RunRequest& request) const override;
  void ShowExample() override;

 private:
  // A left-button press on an unchecked box clears the other two.
  void ClearOtherModes(ModeCheckBox* pressed);
  // The mark boxes a mode reads, by number: its first, and "between"'s second.
  static int FirstMarkOf(ops::ExtractMode mode);

  ModeCheckBox* modes_[3];
  QLineEdit* marks_[4];
  LiveTexts::Slot mark_slots_[4] = {};
};

}  // namespace mirelant::app
