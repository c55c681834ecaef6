#pragma once
// The input path the path box 编辑框_文件名 names. The box has several lines,
// so Enter after a path, or a path pasted with its line end, leaves line breaks
// around it; they are not part of the path (Windows allows no line break in a
// file name, and on Linux a name that starts or ends in one is no name a user
// types or pastes).

#include <QString>

namespace mirelant::app {

// The box's text without the CR and LF at its start and end. Where nothing but
// the hint, or nothing at all, would be left, the text is kept as typed: the
// operations test the path against the hint, and the hint or the empty text
// with a line break added is no more the hint than with any other character
// added (it passes the test, then reads as a missing file).
QString PathInPathBox(const QString& box_text);

}  // namespace mirelant::app
