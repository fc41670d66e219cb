// F2 of the results window: the save dialog, the file written whole, and the message that
// tells how it went, including a write that failed.

#include "korvan/examview/rr_export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop/desktop.h"
#include "exam/rr_file.h"
#include "platform/testing/qstring_print.h"
#include "test_app.h"

using namespace korvan;
using namespace korvan::examview;

namespace {

namespace fs = std::filesystem;

// Each test builds one of these: a fresh temporary folder, a scripted desktop whose save-file
// answers are queued by the test, and a person, inspection and group holding just enough for
// exportRrFile to write a file.
struct Export {
    fs::path dir;
    desktop::ScriptedDesktop desktop;
    dictionary::PersonRecord person;
    dictionary::InspectionRecord inspection;
    std::unique_ptr<pulvek::KorvanGroup> group = std::make_unique<pulvek::KorvanGroup>();

    // The application must exist before any dialog or message box is asked for. mkdtemp replaces
    // the XXXXXX in the writable array with a unique name, so parallel runs do not share a folder.
    Export() {
        testApp();
        char tmpl[] = "/tmp/rr_export_test_XXXXXX";
        dir = ::mkdtemp(tmpl);
        person.NUMBER = "00007/25/Н";
        person.FIRSTNAME = "Петрова";
        person.SEX = 2;
        inspection.RESDATE = 82025;
        inspection.RESTIME = 3780001;
        // Two intervals are set, at indices 1 and 2 of RR.
        group->N_RR = 2;
        group->RR[1] = 800;
        group->RR[2] = 810;
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~Export() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // No parent window; the result is whatever exportRrFile reports, true only on a written file
    // in these tests.
    bool run() { return exportRrFile(nullptr, desktop, person, inspection, *group); }
};

// Reads in binary mode, so the comparison with exam::rrFileBytes is byte for byte, with no
// line-ending translation.
std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(RrExport, WritesTheChosenFileAndSaysSo) {
    Export e;
    const fs::path file = e.dir / "Петрова.TXT";
    e.desktop.saveFileAnswers.push_back(QString::fromStdString(file.string()));
    EXPECT_TRUE(e.run());
    ASSERT_EQ(e.desktop.saveFileCalls.size(), 1u);
    EXPECT_EQ(e.desktop.saveFileCalls[0].title, "Экспорт файла");
    EXPECT_EQ(e.desktop.saveFileCalls[0].filters, "Текстовый файл (*.TXT)");
    EXPECT_EQ(bytesOf(file), exam::rrFileBytes(e.person, e.inspection, *e.group));
    ASSERT_EQ(e.desktop.shown().size(), 1u);
    EXPECT_EQ(e.desktop.shown()[0].text, "Экспорт файла успешно завершен.");
    EXPECT_EQ(e.desktop.shown()[0].caption, "Корван-Трево");
    EXPECT_EQ(e.desktop.shown()[0].icon, desktop::MessageIcon::Information);

    // A second export to the same name leaves only its own lines.
    e.group->N_RR = 1;
    e.desktop.saveFileAnswers.push_back(QString::fromStdString(file.string()));
    EXPECT_TRUE(e.run());
    EXPECT_EQ(bytesOf(file), exam::rrFileBytes(e.person, e.inspection, *e.group));
}

TEST(RrExport, ACancelledDialogWritesNothingAndSaysNothing) {
    Export e;
    // An empty name is how the scripted desktop answers a cancelled dialog.
    e.desktop.saveFileAnswers.push_back(QString());  // cancelled
    EXPECT_FALSE(e.run());
    EXPECT_TRUE(e.desktop.shown().empty());
    EXPECT_TRUE(fs::is_empty(e.dir));
}

TEST(RrExport, AFailedWriteIsReportedNotPassedOffAsSuccess) {
    Export e;
    // The parent folder does not exist, so opening the file for writing fails.
    const fs::path file = e.dir / "нет такой папки" / "rr.txt";
    e.desktop.saveFileAnswers.push_back(QString::fromStdString(file.string()));
    EXPECT_FALSE(e.run());
    EXPECT_FALSE(fs::exists(file));
    ASSERT_EQ(e.desktop.shown().size(), 1u);
    const desktop::MessageBoxRequest& box = e.desktop.shown()[0];
    EXPECT_EQ(box.caption, "Корван-Трево");
    EXPECT_EQ(box.icon, desktop::MessageIcon::Exclamation);
    EXPECT_TRUE(box.text.contains("«rr.txt»"));
    EXPECT_TRUE(box.text.endsWith("Экспорт файла не выполнен."));
    EXPECT_FALSE(box.text.contains("успешно"));
}

// Uses the real Qt desktop: saveFile blocks in the dialog's modal loop, so the answer has to come
// from a timer.
TEST(RrExport, TheDesktopDialogGivesANameTypedWithoutExtensionTheFilters) {
    Export e;
    struct Case {
        const char* typed;
        const char* chosen;
    };
    const Case cases[] = {
        {"ivanov", "ivanov.txt"},
        {"Петрова.TXT", "Петрова.TXT"},
        {"rr.dat", "rr.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        bool answered = false;
        // A zero-delay timer fires once the modal loop runs, when the dialog is the active modal
        // widget; if it is not a QFileDialog, answered stays false and the assertion below stops
        // the case.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            answered = true;
            dialog->setDirectory(QString::fromStdString(e.dir.string()));
            dialog->selectFile(QString::fromUtf8(c.typed));
            static_cast<QDialog*>(dialog)->accept();  // as its save button does
        });
        desktop::QtDesktop qt;
        const auto file = qt.saveFile(nullptr, {QStringLiteral("Экспорт файла"),
                                                QStringLiteral("Текстовый файл (*.TXT)"), QString(),
                                                /*confirmOverwrite=*/false});
        ASSERT_TRUE(answered);
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(fs::path(file->toStdString()), e.dir / c.chosen);
    }
}
