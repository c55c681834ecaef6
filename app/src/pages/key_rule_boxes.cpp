#include "mirelant/app/pages/key_rule_boxes.h"

#include "mirelant/app/controls.h"
#include "mirelant/app/qt_text.h"
#include "mirelant/app/window_texts.h"

namespace mirelant::app {

// Places the ignore-case and trim check boxes on the given page at (x, y) and (x + 108, y), each
// with its own object name, and keeps both widgets.
KeyRuleBoxes::KeyRuleBoxes(TabPage& page, const QString& ignore_case_name, const QString& trim_name,
                           int x, int y)
    : ignore_case_(page.Place(MakeCheckBox(ignore_case_name, ToQString(texts::kIgnoreCase)),
                              QRect(x, y, 100, 24))),
      trim_(page.Place(MakeCheckBox(trim_name, ToQString(texts::kTrim)),
                       QRect(x + 108, y, 120, 24))) {}

}  // namespace mirelant::app
