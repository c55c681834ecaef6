/*
 * The page of 分割文本, holding the part-count number box 编辑框_分割份数; it overrides the OperationPage
 * hooks so the box's text can live in a LiveTexts slot and shape the page's run requests.
 */
#pragma once
// The page of 分割文本: "分割份数：" and the number box 编辑框_分割份数.

#include "mirelant/app/integer_edit.h"
#include "mirelant/app/pages/operation_page.h"

namespace mirelant::app {

class SplitPage : public OperationPage {
  Q_OBJECT

 public:
  explicit SplitPage(QWidget* parent = nullptr);
  IntegerEdit* part_count() const { return part_count_; }

  void Bind(LiveTexts& texts) override;
  std::vector<ops::RunRequest> Requests(ops::RunRequest base) const override;
  std::optional<LiveTexts::Slot> SlotOf(ops::Field field,
                                        const ops::RunRequest& request) const override;
  void ShowExample() override;

 private:
  IntegerEdit* part_count_;
  LiveTexts::Slot part_count_slot_ = 0;
};

}  // namespace mirelant::app
