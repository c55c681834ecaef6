#pragma once
// The page of 文本对比: the other file's own path box 编辑框_对比文件 (a file
// dropped onto it lands there; dropped anywhere else, in the path box
// 编辑框_文件名 as always), the choice of the lines that stay (单选框5
// 删除对比文件中出现的行, 单选框6 只保留对比文件中也有的行), and 选择框7
// 保留重复行, 选择框8 忽略大小写, 选择框9 忽略首尾空格.

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <optional>

#include "mirelant/app/pages/key_rule_boxes.h"
#include "mirelant/app/pages/operation_page.h"

namespace mirelant::app {

class ComparePage : public OperationPage {
  Q_OBJECT

 public:
  explicit ComparePage(QWidget* parent = nullptr);
  QPlainTextEdit* other_box() const { return other_; }
  QRadioButton* mode_box(ops::CompareMode mode) const;
  QCheckBox* keep_duplicates_box() const { return keep_duplicates_; }
  const KeyRuleBoxes& key_rule_boxes() const { return *key_rule_; }

  void Bind(LiveTexts& texts) override;
  std::vector<ops::RunRequest> Requests(ops::RunRequest base) const override;
  std::optional<LiveTexts::Slot> SlotOf(ops::Field field,
                                        const ops::RunRequest& request) const override;
  void ShowExample() override;

 private:
  QPlainTextEdit* other_;
  QRadioButton* subtract_;
  QRadioButton* intersect_;
  QCheckBox* keep_duplicates_;
  std::optional<KeyRuleBoxes> key_rule_;  // made after the controls before it
  LiveTexts::Slot other_slot_ = 0;
};

}  // namespace mirelant::app
