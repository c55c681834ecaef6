/*
 * Extracts the path from a path box's text by dropping line breaks around it.
 */
#include "mirelant/app/path_box_path.h"

#include "mirelant/app/qt_text.h"
#include "mirelant/ops/settings.h"

namespace mirelant::app {

namespace {

bool IsLineBreak(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

}  // namespace

// Trims CR and LF from both ends, for example "\r\nC:\a.txt\n" gives "C:\a.txt". If nothing is
// left or what is left equals the hint, the untrimmed box text is returned instead.
QString PathInPathBox(const QString& box_text) {
  qsizetype begin = 0;
  qsizetype end = box_text.size();
  while (begin < end && IsLineBreak(box_text[begin])) ++begin;
  while (end > begin && IsLineBreak(box_text[end - 1])) --end;
  const QString path = box_text.sliced(begin, end - begin);
  if (path.isEmpty() || path == ToQString(ops::texts::kPathHint)) return box_text;
  return path;
}

}  // namespace mirelant::app
