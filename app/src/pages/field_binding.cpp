/*
 * Ties text widgets to LiveTexts slots. Each Bind function adds the widget's current text as a new
 * slot, then updates that slot on every text change, with the widget as the connection's context
 * so the updates stop when it goes. Path boxes store the extracted path bytes rather than raw
 * text. CountOf turns typed digits into a number through GBK text.
 */
#include "mirelant/app/pages/field_binding.h"

#include "mirelant/app/controls.h"
#include "mirelant/app/path_box_path.h"
#include "mirelant/app/qt_text.h"
#include "mirelant/text/gbk.h"
#include "mirelant/text/text.h"

namespace mirelant::app {

// texts is captured by reference, so the LiveTexts must outlive the widget's change signals.
LiveTexts::Slot BindLineEdit(LiveTexts& texts, QLineEdit* edit) {
  const LiveTexts::Slot slot = texts.Add(edit->text().toStdString());
  QObject::connect(edit, &QLineEdit::textChanged, edit,
                   [&texts, slot](const QString& text) { texts.Set(slot, text.toStdString()); });
  return slot;
}

LiveTexts::Slot BindTextBox(LiveTexts& texts, QPlainTextEdit* box) {
  const LiveTexts::Slot slot = texts.Add(TextBoxText(*box).toStdString());
  QObject::connect(box, &QPlainTextEdit::textChanged, box,
                   [&texts, slot, box] { texts.Set(slot, TextBoxText(*box).toStdString()); });
  return slot;
}

LiveTexts::Slot BindPathBox(LiveTexts& texts, QPlainTextEdit* box) {
  const LiveTexts::Slot slot = texts.Add(PathOfBox(*box));
  QObject::connect(box, &QPlainTextEdit::textChanged, box,
                   [&texts, slot, box] { texts.Set(slot, PathOfBox(*box)); });
  return slot;
}

// Strips surrounding line breaks and the hint through PathInPathBox before converting to path
// bytes.
std::string PathOfBox(const QPlainTextEdit& box) {
  return PathBytes(PathInPathBox(TextBoxText(box)));
}

std::int32_t CountOf(const QString& typed) {
  // A failed UTF-8 to GBK conversion falls back to an empty Text before the integer parse.
  return TextToInt(Utf8ToGbk(typed.toStdString()).value_or(Text()));
}

}  // namespace mirelant::app
