#pragma once
// The window system's own texts in Simplified Chinese: the standard dialogs,
// their buttons, the question before replacing a file, message-box buttons
// and the context menus of edit boxes, whatever the system's language.

class QCoreApplication;

namespace mirelant::app {

// Installs Qt's Simplified Chinese translations into app, from the program's
// resources when they were built in (Windows) or else from Qt's translations
// folder, and makes Chinese the default locale. False when the
// translation file is missing: the standard texts then stay English.
bool InstallChineseTranslations(QCoreApplication& app);

}  // namespace mirelant::app
