// Qt's own texts (standard buttons, a text field's context menu, the file dialogs) read Russian
// once the translations are installed, and English again once they are taken out.

#include "desktop/translations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include "desktop/testing/window_fixture.h"

using namespace desktop;
using namespace desktop::testing;

TEST(QtTexts, QtsOwnTextsReadRussianOnceInstalled) {
    app();
    const QLocale before;
    QTranslator* installed = installRussianTexts(app());
    ASSERT_NE(installed, nullptr)
        << "Qt's Russian translations are missing: scripts/install-deps.sh "
           "installs them";
    // Texts that Qt draws itself: standard buttons, a text field's context menu, file dialogs.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Close"), "Закрыть");
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), "&Копировать");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), "Открыть");
    // The file dialog's type of a folder, which Qt's own catalogue leaves English.
    EXPECT_EQ(
        QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
        "Папка");
    EXPECT_EQ(QLocale().language(), QLocale::Russian);
    for (QTranslator* t : installed->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
    }
    QCoreApplication::removeTranslator(installed);
    delete installed;
    EXPECT_EQ(
        QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
        "Folder");
    QLocale::setDefault(before);
}
