/*
 * On Windows only, the application font tries Microsoft YaHei, then SimSun, keeping its other
 * settings; elsewhere nothing changes.
 */
#include "mirelant/app/chinese_font.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace mirelant::app {

void UseChineseUiFont() {
#if defined(Q_OS_WIN)
  QFont font = QApplication::font();
  font.setFamilies({QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun")});
  QApplication::setFont(font);
#endif
}

}  // namespace mirelant::app
