#pragma once
// The page of 文本生成: three buttons that put a placeholder into the rule,
// the rule box 编辑框6 and the count box 编辑框7.

#include <QLineEdit>

#include "mirelant/app/integer_edit.h"
#include "mirelant/app/pages/operation_page.h"

namespace mirelant::app {

class GeneratePage : public OperationPage {
  Q_OBJECT

 public:
  explicit GeneratePage(QWidget* parent = nullptr);
  QLineEdit* rule() const { return rule_; }
  IntegerEdit* count() const { return count_; }

  // Puts placeholder at the caret of the rule box, replacing its selection.
  // The clipboard is not involved.
  void InsertPlaceholder(const QString& placeholder);

  void Bind(LiveTexts& texts) override;
  std::vector<ops::RunRequest> Requests(ops::RunRequest base) const override;
  std::optional<LiveTexts::Slot> SlotOf(ops::Field field,
                                        const ops::RunRequest& request) const override;
  void ShowExample() override;

 private:
  QLineEdit* rule_;
  IntegerEdit* count_;
  LiveTexts::Slot rule_slot_ = 0;
  LiveTexts::Slot count_slot_ = 0;
};

}  // namespace mirelant::app
