#pragma once
// The window's text in the system's Chinese UI font.

namespace mirelant::app {

// On Windows makes Microsoft YaHei the application font, SimSun where it is
// missing (the skin then sets its size); elsewhere the system's font
// configuration already picks a Chinese font, and nothing changes. Call once
// the application object exists, before the window is made.
void UseChineseUiFont();

}  // namespace mirelant::app
