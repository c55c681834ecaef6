#include "mirelant/app/run_page.h"

#include <map>
#include "mirelant/app/controls.h"
#include "mirelant/app/qt_text.h"
#include "mirelant/app/window_texts.h"

#include "mirelant/ops/catalogue.h"
#include "mirelant/ops/settings.h"

namespace mirelant::app {

RunPage::RunPage(QWidget* parent)
    : TabPage(parent),
      path_box_(Place(MakeTextBox(QStringLiteral("编辑框_文件名")), QRect(70, 55, 546, 48))),
      operations_(Place(new TabControl(QStringLiteral("选择夹1")), QRect(0, 137, 632, 217))),
      split_(new SplitPage),
      extract_(new ExtractPage),
      replace_(new ReplacePage),
      generate_(new GeneratePage) {
  Place(MakeRowLabel(QStringLiteral("透明标签1"), QString::fromUtf8(texts::kPathLabel)),
        QRect(6, 56, 56, 16));
  path_box_->setPlainText(ToQString(ops::texts::kPathHint));
  // The pages in the catalogue's order; those with controls of their own are
  // made above, the rest show the explanation and the start button alone.
  const std::map<ops::Operation, OperationPage*> own = {{ops::Operation::kSplit, split_},
                                                        {ops::Operation::kExtract, extract_},
                                                        {ops::Operation::kReplace, replace_},
                                                        {ops::Operation::kGenerate, generate_}};
  for (const ops::OperationInfo& op : ops::Operations()) {
    const auto it = own.find(op.id);
    pages_.push_back(it != own.end() ? it->second : new OperationPage(PageInfoOf(op.id)));
  }
  for (OperationPage* page : pages_) operations_->AddPage(page, page->title());
}

}  // namespace mirelant::app
