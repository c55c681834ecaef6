/*
 * Factory helpers that build named, unparented widgets: each sets the object name, which the
 * caller places and parents, and some fix display rules. TextBoxText reads a multi-line box back
 * with Windows line ends.
 */
#include "mirelant/app/controls.h"

#include "mirelant/app/explanation_label.h"

namespace mirelant::app {

QLabel* MakeExplanationLabel(const QString& name, const QString& text) {
  return new ExplanationLabel(name, text);
}

// Plain text keeps a caption from being read as rich text, so a caption with "<" shows as typed.
QLabel* MakeRowLabel(const QString& name, const QString& text) {
  auto* label = new QLabel(text);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

QPushButton* MakeButton(const QString& name, const QString& caption) {
  auto* button = new QPushButton(caption);
  button->setObjectName(name);
  return button;
}

QCheckBox* MakeCheckBox(const QString& name, const QString& caption) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(name);
  return box;
}

QRadioButton* MakeRadioButton(const QString& name, const QString& caption) {
  auto* button = new QRadioButton(caption);
  button->setObjectName(name);
  return button;
}

QLineEdit* MakeLineEdit(const QString& name) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  return edit;
}

// Lines wrap at the box's width and both scroll bars stay hidden, so long text wraps and extra
// lines fall out of view.
QPlainTextEdit* MakeTextBox(const QString& name) {
  auto* box = new QPlainTextEdit;
  box->setObjectName(name);
  box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return box;
}

// Each "\n" becomes "\r\n": "a\nb" reads back as "a\r\nb".
QString TextBoxText(const QPlainTextEdit& box) {
  QString text = box.toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return text;
}

QGroupBox* MakeGroupBox(const QString& name, const QString& title) {
  auto* group = new QGroupBox(title);
  group->setObjectName(name);
  return group;
}

}  // namespace mirelant::app
