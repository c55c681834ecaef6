#pragma once
// The page of 文本替换: the group box "替换内容  格式 AAAA|BBBB 一行一个" with
// the rules box 编辑框5, one rule per line.

#include <QPlainTextEdit>

#include "mirelant/app/pages/operation_page.h"

namespace mirelant::app {

class ReplacePage : public OperationPage {
  Q_OBJECT

 public:
  explicit ReplacePage(QWidget* parent = nullptr);
  QPlainTextEdit* rules() const { return rules_; }

  void Bind(LiveTexts& texts) override;
  std::vector<ops::RunRequest> Requests(ops::RunRequest base) const override;
  std::optional<LiveTexts::Slot> SlotOf(ops::Field field,
                                        const ops::RunRequest& request) const override;
  void ShowExample() override;

 private:
  QPlainTextEdit* rules_;
  LiveTexts::Slot rules_slot_ = 0;
};

}  // namespace mirelant::app
