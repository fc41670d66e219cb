#include "desktop/translations.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace desktop {
namespace {

// Texts that Qt draws but its Russian catalogue (Qt 6.4) leaves out: the file dialog's "Type"
// column of folders and drives.
class MissingRussian final : public QTranslator {
  public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        (void)disambiguation;
        (void)n;
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        if (qstrcmp(sourceText, "Folder") == 0) return QStringLiteral("Папка");
        if (qstrcmp(sourceText, "Drive") == 0) return QStringLiteral("Диск");
        if (qstrcmp(sourceText, "Unknown") == 0) return QStringLiteral("Неизвестный");
        return {};
    }
    bool isEmpty() const override { return false; }
};

}  // namespace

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
    // Searched before Qt's own, it answers only what that one lacks.
    QCoreApplication::installTranslator(new MissingRussian(qt));
    return qt;
}

}  // namespace desktop
