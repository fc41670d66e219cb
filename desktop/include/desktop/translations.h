#pragma once
// Russian for what Qt itself draws (context menus of text fields, the file and folder dialogs,
// standard buttons) from Qt's own translations, which the set-up script installs.

#include <QCoreApplication>
#include <QTranslator>

namespace desktop {

// Sets the default locale to Russian and installs Qt's Russian translations, with the few texts
// Qt's catalogue lacks, owned by the application; null when they are not on this machine (Qt's
// texts then stay English). Deleting the returned one takes both out.
QTranslator* installRussianTexts(QCoreApplication& application);

}  // namespace desktop
