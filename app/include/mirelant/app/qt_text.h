#pragma once
// The system's own texts and the core's UTF-8 strings as Qt strings.

#include <QString>
#include <string_view>

namespace mirelant::app {

// text is UTF-8; it need not end in NUL.
inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace mirelant::app
