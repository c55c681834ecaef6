#pragma once
// The system's own texts and the core's UTF-8 strings as Qt strings.

#include <QFile>
#include <QString>
#include <string>
#include <string_view>

namespace mirelant::app {

// text is UTF-8; it need not end in NUL.
inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A file-system path as the core takes it (the system's native bytes).
inline std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A path the core names, for the window.
inline QString PathText(std::string_view path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

}  // namespace mirelant::app
