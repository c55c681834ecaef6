#pragma once
// Keeps a slot of LiveTexts equal to what a control holds.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <cstdint>
#include <string>

#include "mirelant/app/live_texts.h"

namespace mirelant::app {

// A new slot holding the edit's text (UTF-8), kept up to date.
LiveTexts::Slot BindLineEdit(LiveTexts& texts, QLineEdit* edit);
// A new slot holding the box's text (UTF-8, lines joined by CR LF), kept up to date.
LiveTexts::Slot BindTextBox(LiveTexts& texts, QPlainTextEdit* box);
// A new slot holding the path a path box names (native bytes, PathOfBox),
// kept up to date.
LiveTexts::Slot BindPathBox(LiveTexts& texts, QPlainTextEdit* box);

// The path a path box names, as the core takes it: without the line breaks
// at its ends (PathInPathBox), in the system's native bytes.
std::string PathOfBox(const QPlainTextEdit& box);

// The number a count box holds, read as the operations read counts: a leading
// decimal integer (full-width digits too); 0 when there is none.
std::int32_t CountOf(const QString& typed);

}  // namespace mirelant::app
