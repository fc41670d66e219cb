#include "korvan/shell/translations.h"

#include <QLibraryInfo>
#include <QLocale>

namespace korvan::shell {

QTranslator* installRussianTexts(QCoreApplication& application) {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(russian);
    auto* qt = new QTranslator(&application);
    // The widgets, dialogs and standard buttons are all in Qt's base module.
    if (!qt->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return nullptr;
    }
    QCoreApplication::installTranslator(qt);
    return qt;
}

}  // namespace korvan::shell
