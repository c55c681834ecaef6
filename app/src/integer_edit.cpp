/*
 * Reads and keeps whole numbers in a line edit. Typed keys and input-method commits are filtered
 * to digits and "-"; on losing focus the text becomes its leading integer, clamped to 32 bits,
 * with zero shown as an empty box. If the result overflows the box, the cursor goes to the start
 * so the first digits show.
 */
#include "mirelant/app/integer_edit.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <limits>

namespace mirelant::app {

namespace {

bool IsAllowedTypedCharacter(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
}

// Control characters (Backspace, Tab, Enter, Escape, ...) are editing keys.
bool IsControlCharacter(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

}  // namespace

// Skips leading spaces, takes one sign, then digits up to the first other character: "  -12ab"
// gives -12, "abc" gives 0, "99999999999" gives 2147483647, "-3000000000" gives -2147483648.
std::int32_t LeadingClampedInt(QStringView text) {
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  // Accumulate the magnitude, stopping once it is past any 32-bit value.
  constexpr std::int64_t kCap = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
    // Once magnitude passes 2^31 it stops growing, so any number of digits stays inside 64 bits
    // and still clamps; "-2147483648" reaches exactly 2^31 and maps to the 32-bit minimum.
    if (magnitude <= kCap) magnitude = magnitude * 10 + (text[i].unicode() - '0');
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

IntegerEdit::IntegerEdit(const QString& name, QWidget* parent) : QLineEdit(parent) {
  setObjectName(name);
}

QString IntegerEdit::NormalisedText(QStringView text) {
  const std::int32_t value = LeadingClampedInt(text);
  // "007" becomes "7", while "0", "-0" and "x" all become an empty box.
  return value == 0 ? QString() : QString::number(value);
}

void IntegerEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Shortcuts (Ctrl+V, Ctrl+A, ...) carry control characters or none at all.
  const bool is_shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  // Keys with no text, such as arrows, and anything held with Ctrl or Meta go straight to
  // QLineEdit.
  if (!typed.isEmpty() && !is_shortcut) {
    for (QChar c : typed) {
      // One disallowed character refuses the whole key press.
      if (!IsControlCharacter(c) && !IsAllowedTypedCharacter(c)) {
        event->accept();  // refused: the box keeps its text
        return;
      }
    }
  }
  QLineEdit::keyPressEvent(event);
}

void IntegerEdit::inputMethodEvent(QInputMethodEvent* event) {
  // Characters committed by an input method are typed characters too.
  QString commit;
  for (QChar c : event->commitString()) {
    if (IsAllowedTypedCharacter(c)) commit.append(c);
  }
  // The event is rebuilt only when something was dropped, keeping the preedit text: a commit of
  // "1a2" arrives as "12".
  if (commit != event->commitString()) {
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
    return;
  }
  QLineEdit::inputMethodEvent(event);
}

bool IntegerEdit::TextFits() const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect room = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  constexpr int kTextMargins = 2 * 2;  // the line edit's own margin on either side
  // Measured against the content rectangle less the 4 px of margin.
  return fontMetrics().horizontalAdvance(text()) <= room.width() - kTextMargins;
}

void IntegerEdit::focusOutEvent(QFocusEvent* event) {
  // The cursor returns to the selection start, or to where it was, clamped to the new text's
  // length.
  const int selection_start = hasSelectedText() ? selectionStart() : cursorPosition();
  const QString normalised = NormalisedText(text());
  if (normalised != text()) {
    setText(normalised);
    setCursorPosition(std::min<int>(selection_start, static_cast<int>(normalised.size())));
  }
  if (!TextFits()) setCursorPosition(0);
  QLineEdit::focusOutEvent(event);
}

}  // namespace mirelant::app
