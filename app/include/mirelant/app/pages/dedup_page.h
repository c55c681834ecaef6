#pragma once
// The page of 去除重复: under the explanation, which occurrences of a line stay
// (单选框1 to 单选框4: the first, the last, only the repeated lines, only the
// single ones) and how lines are told apart (选择框4 统计出现次数, 选择框5
// 忽略大小写, 选择框6 忽略首尾空格). As it opens, it removes duplicates as it
// always did: the first occurrence stays, lines compare byte for byte.

#include <QCheckBox>
#include <QRadioButton>
#include <optional>

#include "mirelant/app/pages/key_rule_boxes.h"
#include "mirelant/app/pages/operation_page.h"

namespace mirelant::app {

class DedupPage : public OperationPage {
  Q_OBJECT

 public:
  explicit DedupPage(QWidget* parent = nullptr);
  QRadioButton* keep_box(ops::KeepMode mode) const;
  QCheckBox* count_box() const { return count_; }
  const KeyRuleBoxes& key_rule_boxes() const { return *key_rule_; }

  std::vector<ops::RunRequest> Requests(ops::RunRequest base) const override;
  void ShowExample() override;

 private:
  QRadioButton* keep_[4];
  QCheckBox* count_;
  std::optional<KeyRuleBoxes> key_rule_;  // made after the controls before it
};

}  // namespace mirelant::app
