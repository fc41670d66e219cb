// The save dialog: a bare name takes the extension of the filter chosen in the dialog, as the
// export of indices offers "*.xls", "*.txt" and all files.

#include "desktop/save_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "platform/testing/application.h"

using namespace desktop;

namespace {

const QString kExportFilters =
    QStringLiteral("Файлы Excel (*.xls);;Текстовые файлы (*.txt);;Все файлы (*)");

}  // namespace

TEST(SaveDialog, AFiltersExtensionIsItsFirstPatternInLowerCase) {
    struct Case {
        const char* filter;
        const char* suffix;
    };
    for (const Case c :
         {Case{"Файлы Excel (*.xls)", "xls"}, Case{"Текстовый файл (*.TXT)", "txt"},
          Case{"Текстовый файл (*.TXT *.txt)", "txt"}, Case{"Все файлы (*)", ""}, Case{"", ""}}) {
        EXPECT_EQ(filterSuffix(QString::fromUtf8(c.filter)), QString::fromUtf8(c.suffix))
            << c.filter;
    }
}

// Typed into the dialog and accepted: "export_all" with "*.xls" chosen becomes
// "export_all.xls", with "*.txt" "export_all.txt", with all files it stays bare; a name with
// an extension of its own keeps it.
TEST(SaveDialog, ABareNameTakesTheChosenFiltersExtension) {
    platform::testing::application("desktop_tests");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        int filter;  // index of the filter chosen in the dialog; -1: the first, as offered
        const char* typed;
        const char* file;
    };
    const Case cases[] = {{-1, "export_all", "export_all.xls"},
                          {0, "export_all", "export_all.xls"},
                          {1, "export_all", "export_all.txt"},
                          {2, "export_all", "export_all"},
                          {1, "indices.csv", "indices.csv"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + std::string(" / filter ") + std::to_string(c.filter));
        const auto dialog =
            makeSaveDialog(nullptr, {QStringLiteral("Выберите результирующий файл"), kExportFilters,
                                     folder.path(), /*confirmOverwrite=*/true});
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->show();
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(types && name);
        ASSERT_EQ(types->count(), 3);
        // The operator moves down the list of filters to the one wanted.
        for (int i = 0; i < c.filter; ++i) QTest::keyClick(types, Qt::Key_Down);
        ASSERT_EQ(types->currentIndex(), std::max(c.filter, 0));
        name->setText(QString::fromUtf8(c.typed));
        QMetaObject::invokeMethod(dialog.get(), "accept");  // the dialog's own Save
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        ASSERT_EQ(dialog->selectedFiles().size(), 1);
        EXPECT_EQ(dialog->selectedFiles().front().toStdString(),
                  QDir(folder.path()).filePath(QString::fromUtf8(c.file)).toStdString());
    }
}
