#pragma once
// Page "运行界面" of 选择夹2: the path box 编辑框_文件名 and the inner tab
// control 选择夹1 with one page per operation, in the catalogue's order. It
// turns a start button's click into the requests of the runs to start.

#include <QPlainTextEdit>
#include <memory>
#include <vector>

#include "mirelant/app/live_texts.h"
#include "mirelant/app/pages/operation_page.h"
#include "mirelant/app/path_format_tip.h"
#include "mirelant/app/tab_control.h"
#include "mirelant/ops/request.h"

namespace mirelant::app {

class RunPage : public TabPage {
  Q_OBJECT

 public:
  explicit RunPage(QWidget* parent = nullptr);

  QPlainTextEdit* path_box() const { return path_box_; }
  // The path box's tooltip, which tells the format of the file it names.
  PathFormatTip* format_tip() const { return format_tip_; }
  TabControl* operations() const { return operations_; }
  // The operation pages in tab order.
  const std::vector<OperationPage*>& pages() const { return pages_; }
  OperationPage* page(ops::Operation op) const;
  // The page of op as its own class.
  template <typename Page>
  Page* page_as(ops::Operation op) const {
    return static_cast<Page*>(page(op));
  }

  // What runs read again of the path box and the pages, while they go.
  const LiveTexts& live_texts() const { return *texts_; }

  // The runs a click of op's start button asks for, each reading the path box
  // and its page's fields through its live form as they stand then.
  std::vector<ops::RunRequest> RequestsOf(ops::Operation op) const;

 private:
  QPlainTextEdit* path_box_;
  PathFormatTip* format_tip_;
  TabControl* operations_;
  std::vector<OperationPage*> pages_;
  // Shared with the live forms of runs that may outlive the window.
  std::shared_ptr<LiveTexts> texts_;
  LiveTexts::Slot path_slot_ = 0;
};

}  // namespace mirelant::app
