#pragma once
// The check boxes 忽略大小写 and 忽略首尾空格 that the list pages (去除重复,
// 文本对比) set side by side on a row, and the comparison rule they ask for.

#include <QCheckBox>
#include <QString>

#include "mirelant/app/tab_control.h"
#include "mirelant/text/line_key.h"

namespace mirelant::app {

class KeyRuleBoxes {
 public:
  // Places the boxes, named as given, on page: 忽略大小写 at x, y and
  // 忽略首尾空格 beside it.
  KeyRuleBoxes(TabPage& page, const QString& ignore_case_name, const QString& trim_name, int x,
               int y);

  QCheckBox* ignore_case() const { return ignore_case_; }
  QCheckBox* trim() const { return trim_; }
  KeyRule Rule() const { return {ignore_case_->isChecked(), trim_->isChecked()}; }

 private:
  QCheckBox* ignore_case_;
  QCheckBox* trim_;
};

}  // namespace mirelant::app
