/*
 * Builds the run tab, which holds the input path box with its format tip and a tab control with
 * one page per operation. Every page binds its fields into one shared LiveTexts. RequestsOf asks
 * the chosen page for its requests, then gives each one a live callback that reads that request's
 * fields from their slots, so a running job sees edits made after it started.
 */
#include "mirelant/app/run_page.h"

#include "mirelant/app/controls.h"
#include "mirelant/app/pages/field_binding.h"
#include "mirelant/app/qt_text.h"
#include "mirelant/app/window_texts.h"
#include "mirelant/ops/catalogue.h"
#include "mirelant/ops/settings.h"

namespace mirelant::app {

// format_tip_ is built from path_box_, so path_box_ must be declared before it for this
// initializer order to hold.
RunPage::RunPage(QWidget* parent)
    : TabPage(parent),
      path_box_(Place(MakeTextBox(QStringLiteral("编辑框_文件名")), QRect(70, 55, 546, 48))),
      format_tip_(new PathFormatTip(path_box_)),
      operations_(Place(new TabControl(QStringLiteral("选择夹1")), QRect(0, 137, 632, 217))),
      texts_(std::make_shared<LiveTexts>()) {
  Place(MakeRowLabel(QStringLiteral("透明标签1"), QString::fromUtf8(texts::kPathLabel)),
        QRect(6, 56, 56, 16));
  // The hint is set before binding, so the path slot starts with what PathOfBox makes of the hint
  // text.
  path_box_->setPlainText(ToQString(ops::texts::kPathHint));
  path_slot_ = BindPathBox(*texts_, path_box_);
  // Pages are pushed in Operations() order while page() indexes by the operation's value, so that
  // list must follow the enum order. at() throws for a value past the end.
  for (const ops::OperationInfo& op : ops::Operations()) {
    OperationPage* page = MakeOperationPage(op.id);
    page->Bind(*texts_);
    operations_->AddPage(page, page->title());
    pages_.push_back(page);
  }
}

OperationPage* RunPage::page(ops::Operation op) const {
  return pages_.at(static_cast<std::size_t>(op));
}

std::vector<ops::RunRequest> RunPage::RequestsOf(ops::Operation op) const {
  const OperationPage* page = this->page(op);
  ops::RunRequest base;
  base.operation = op;
  // Only operations that take positionals get the input path.
  if (!ops::InfoOf(op).positionals.empty()) base.input_path = texts_->Text(path_slot_);
  std::vector<ops::RunRequest> requests = page->Requests(std::move(base));
  for (ops::RunRequest& request : requests) {
    // Each run reads its own page's fields; the slots are fixed now, by the
    // request's mode where the page has several.
    std::vector<std::optional<LiveTexts::Slot>> field_slots;
    // field_slots is indexed by field value and grown as needed, for example field 3 on an empty
    // vector resizes it to 4.
    for (ops::Field field : ops::InfoOf(op).fields) {
      const std::size_t i = static_cast<std::size_t>(field);
      if (field_slots.size() <= i) field_slots.resize(i + 1);
      // The input path always reads the shared path slot. Other fields ask the page, passing the
      // request so a page like extract can answer by mode.
      field_slots[i] = field == ops::Field::kInputPath ? std::optional(path_slot_)
                                                       : page->SlotOf(field, request);
    }
    // The callback holds a shared_ptr to the texts, so they live as long as any run keeps it.
    request.live = [texts = texts_, field_slots = std::move(field_slots)](
                       ops::Field field, std::uint64_t seen) -> std::optional<ops::FieldText> {
      const std::size_t i = static_cast<std::size_t>(field);
      // Fields the operation does not list, or that the page gave no slot, read as nothing.
      if (i >= field_slots.size() || !field_slots[i]) return std::nullopt;
      return texts->Read(*field_slots[i], seen);
    };
  }
  return requests;
}

}  // namespace mirelant::app
