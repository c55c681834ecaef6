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

// A file-system path as the core takes it: on Windows UTF-8 (the core turns
// it into the system's UTF-16 names; QFile::encodeName would give the ANSI
// code page there, which cannot hold every name), elsewhere the system's
// native bytes.
inline std::string PathBytes(const QString& path) {
#if defined(Q_OS_WIN)
  return path.toStdString();
#else
  return QFile::encodeName(path).toStdString();
#endif
}

// A path the core names, for the window.
inline QString PathText(std::string_view path) {
#if defined(Q_OS_WIN)
  return ToQString(path);
#else
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
#endif
}

}  // namespace mirelant::app
