// The settings dialog: what "Применить" writes and in which order, the two folder histories,
// the folder picker, and "Отменить" leaving every file as it was.

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>

#include "desktop/log.h"
#include "desktop/testing/files.h"
#include "korvan/shell/config_dialog.h"
#include "korvan/shell/testing/shell_fixture.h"

using namespace korvan::shell;
using namespace desktop;
using namespace korvan::shell::testing;
using namespace desktop::testing;

namespace {

// The data folder's history file, Dir.tmp, sits in DataBase under the working folder; the
// knowledge folder's history, Dir1.tmp, sits in the same place.
std::filesystem::path dirTmp(const ShellFixture& f) {
    return f.folder() / "DataBase" / "Dir.tmp";
}
std::filesystem::path dir1Tmp(const ShellFixture& f) {
    return f.folder() / "DataBase" / "Dir1.tmp";
}

// The combo box's entries, in order, as standard strings for comparison.
std::vector<std::string> comboItems(const QComboBox* c) {
    std::vector<std::string> items;
    for (int i = 0; i < c->count(); ++i) items.push_back(c->itemText(i).toStdString());
    return items;
}

// The folders are the relative names "DataBase" and "DataBase1", which the histories take when
// nothing else is typed. The two options start at 0, so a 1 written by the dialog shows that it
// changed them.
void startFrom(ShellFixture& f) {
    auto& g = f.session.globals();
    g.folders = {"DataBase", "DataBase1"};
    g.options.aboutMode = 0;
    g.options.testingTimeByte = 0;
}

}  // namespace

// The DataBase folder is made first so that the histories can be written. Every key of both
// sections is written in a fixed order, including the window keys and the filter values the dialog
// has no control for. No message box is shown.
TEST(SettingsDialog, ApplyWritesTheKeysInTheirOrderAndTheGlobals) {
    ShellFixture f;
    startFrom(f);
    std::filesystem::create_directories(f.folder() / "DataBase");
    ConfigDialog d(f.session);
    d.dataFolderField()->setEditText("/srv/clinic/data");
    d.knowledgeFolderField()->setEditText("/srv/clinic/kb");
    d.splashBox()->setChecked(true);
    d.testingTime()->button(1)->setChecked(true);
    d.hfCutOffField()->setValue(0.75);
    d.lowPassGroup()->setChecked(false);
    d.afFrequencyField()->setValue(60);
    d.apply();
    EXPECT_EQ(d.result(), QDialog::Accepted);

    EXPECT_EQ(
        iniKeys(f.ini(), "Config"),
        (std::vector<std::string>{"WorkDir", "WorkDir1", "AboutMode", "TestingTimeByte", "Maximize",
                                  "Minimize", "XPos", "YPos", "Width", "Height"}));
    EXPECT_EQ(iniKeys(f.ini(), "Testing"),
              (std::vector<std::string>{"HF_BYTE", "HF_PARAM3", "HF_PARAM4", "WF_BYTE", "WF_PARAM3",
                                        "WF_PARAM4", "AF_BYTE", "AF_PARAM3", "BF_BYTE", "BF_PARAM2",
                                        "BF_PARAM3", "BF_PARAM5", "BF_PARAM6"}));
    EXPECT_EQ(iniValue(f.ini(), "Config", "WorkDir"), "/srv/clinic/data");
    EXPECT_EQ(iniValue(f.ini(), "Config", "WorkDir1"), "/srv/clinic/kb");
    EXPECT_EQ(iniValue(f.ini(), "Config", "AboutMode"), "1");
    EXPECT_EQ(iniValue(f.ini(), "Config", "TestingTimeByte"), "1");
    EXPECT_EQ(iniValue(f.ini(), "Testing", "HF_PARAM4"), "0.75");
    // The low-pass filter is off but its values stay as they were.
    EXPECT_EQ(iniValue(f.ini(), "Testing", "WF_BYTE"), "0");
    EXPECT_EQ(iniValue(f.ini(), "Testing", "WF_PARAM3"), "100");
    EXPECT_EQ(iniValue(f.ini(), "Testing", "AF_PARAM3"), "60");
    // The fourth filter has no controls: its values pass through unchanged.
    EXPECT_EQ(iniValue(f.ini(), "Testing", "BF_PARAM5"), "500");

    const ShellGlobals& g = f.session.globals();
    EXPECT_EQ(g.folders.workDir, "/srv/clinic/data");
    EXPECT_EQ(g.folders.workDir1, "/srv/clinic/kb");
    EXPECT_EQ(g.options.aboutMode, 1);
    EXPECT_EQ(g.options.testingTimeByte, 1);
    EXPECT_EQ(g.filters.WF_BYTE, 0);
    EXPECT_DOUBLE_EQ(g.filters.HF_PARAM4, 0.75);
    EXPECT_TRUE(f.desktop.shown().empty());
}

// With AF_BYTE at 0 the notch group starts unchecked and its field disabled. Checking or
// unchecking a group switches all of its fields with it.
TEST(SettingsDialog, UncheckedFilterDisablesItsFields) {
    ShellFixture f;
    startFrom(f);
    f.session.globals().filters.AF_BYTE = 0;
    ConfigDialog d(f.session);
    EXPECT_TRUE(d.wfFirstMinimumField()->isEnabled());
    d.lowPassGroup()->setChecked(false);
    EXPECT_FALSE(d.wfFirstMinimumField()->isEnabled());
    EXPECT_FALSE(d.wfWindowField()->isEnabled());
    EXPECT_FALSE(d.afFrequencyField()->isEnabled());  // off from the start
    d.notchGroup()->setChecked(true);
    EXPECT_TRUE(d.afFrequencyField()->isEnabled());
}

// The field shows whole seconds, yet a stored 1.5 is still written back as 1.5. A value of 2
// matches neither radio button, so none is checked (-1), and the 2 is kept on apply.
TEST(SettingsDialog, StoredValuesTheFieldsCannotShowSurviveUntouched) {
    ShellFixture f;
    startFrom(f);
    f.session.globals().filters.HF_PARAM3 = 1.5;  // the field shows whole seconds
    f.session.globals().filters.WF_PARAM3 = 1234.5;
    f.session.globals().options.testingTimeByte = 2;  // neither option
    std::filesystem::create_directories(f.folder() / "DataBase");
    ConfigDialog d(f.session);
    EXPECT_EQ(d.testingTime()->checkedId(), -1);
    d.apply();
    EXPECT_EQ(iniValue(f.ini(), "Config", "TestingTimeByte"), "2");
    EXPECT_EQ(iniValue(f.ini(), "Testing", "HF_PARAM3"), "1.5");
    EXPECT_EQ(iniValue(f.ini(), "Testing", "WF_PARAM3"), "1234.5");
}

// Dir.tmp uses LF line ends and Dir1.tmp uses CRLF, and both load. "/d/3" is already listed, so it
// only moves to the top. The new knowledge folder goes on top of a full list of ten, which pushes
// out "/kb/10".
TEST(SettingsDialog, HistoryMovesAnAppliedFolderToTheTopAndKeepsTen) {
    ShellFixture f;
    startFrom(f);
    writeBytes(dirTmp(f), "/d/1\n/d/2\n/d/3\n/d/4\n/d/5\n");
    std::string ten;
    for (int i = 1; i <= 10; ++i) ten += "/kb/" + std::to_string(i) + "\r\n";
    writeBytes(dir1Tmp(f), ten);

    ConfigDialog d(f.session);
    EXPECT_EQ(comboItems(d.dataFolderField()),
              (std::vector<std::string>{"/d/1", "/d/2", "/d/3", "/d/4", "/d/5"}));
    EXPECT_EQ(d.knowledgeFolderField()->count(), 10);
    d.dataFolderField()->setEditText("/d/3");
    d.knowledgeFolderField()->setEditText("/kb/new");
    d.apply();

    EXPECT_EQ(lines(dirTmp(f)), (std::vector<std::string>{"/d/3", "/d/1", "/d/2", "/d/4", "/d/5"}));
    const auto kb = lines(dir1Tmp(f));
    ASSERT_EQ(kb.size(), 10u);
    EXPECT_EQ(kb.front(), "/kb/new");
    EXPECT_EQ(kb[1], "/kb/1");
    EXPECT_EQ(kb.back(), "/kb/9");
}

// Opening the dialog does not create the history files. Applying creates each one with its folder
// as the only line, here the relative names set by startFrom.
TEST(SettingsDialog, MissingHistoryIsCreatedWhenAFolderIsApplied) {
    ShellFixture f;
    startFrom(f);
    std::filesystem::create_directories(f.folder() / "DataBase");
    ConfigDialog d(f.session);
    EXPECT_EQ(d.dataFolderField()->count(), 0);
    EXPECT_FALSE(std::filesystem::exists(dirTmp(f)));  // opening alone creates nothing
    d.apply();
    EXPECT_EQ(lines(dirTmp(f)), std::vector<std::string>{"DataBase"});
    EXPECT_EQ(lines(dir1Tmp(f)), std::vector<std::string>{"DataBase1"});
}

// With no DataBase folder the history cannot be written. Nothing is kept, so the second round
// again starts with an empty list, and the folder is not created. The settings are still saved and
// no message box appears. The log is closed at the end of the block, before it is read. Each apply
// logs one line for each history file, so each file is named twice.
TEST(SettingsDialog, HistoryThatCannotBeWrittenIsNotKeptAndTheSettingsStillApplyInSilence) {
    ShellFixture f;  // no "DataBase" folder under the working folder, as on a shared disk
    startFrom(f);
    const std::filesystem::path logPath = f.folder() / dictionary::settings::kLogFileName;
    {
        LogFile log(logPath);
        for (int round = 0; round < 2; ++round) {  // every "Применить" alike
            SCOPED_TRACE(round);
            ConfigDialog d(f.session);
            EXPECT_EQ(d.dataFolderField()->count(), 0);  // nothing was kept the first time
            d.dataFolderField()->setEditText("/srv/data");
            d.apply();
            EXPECT_EQ(d.result(), QDialog::Accepted);
        }
    }
    EXPECT_TRUE(f.desktop.shown().empty());
    EXPECT_FALSE(std::filesystem::exists(f.folder() / "DataBase"));
    EXPECT_EQ(iniValue(f.ini(), "Config", "WorkDir"), "/srv/data");
    EXPECT_EQ(f.session.globals().folders.workDir, "/srv/data");
    // The reason is left where the technical log keeps it, once per history file and apply.
    const std::vector<std::string> logged = lines(logPath);
    const auto naming = [&](const char* file) {
        return std::count_if(logged.begin(), logged.end(), [&](const std::string& l) {
            return l.find(file) != std::string::npos;
        });
    };
    EXPECT_EQ(naming("Dir.tmp"), 2);
    EXPECT_EQ(naming("Dir1.tmp"), 2);
}

// The first dialog is closed once so that it writes its position before the files are read as the
// baseline. The second dialog then changes fields, a filter group and, through the picker, a
// folder. Cancel must leave every file identical byte for byte and the globals unchanged.
TEST(SettingsDialog, CancelLeavesGlobalsSettingsAndHistoriesAsTheyWere) {
    ShellFixture f;
    startFrom(f);
    writeBytes(dirTmp(f), "/d/1\r\n/d/2\r\n");
    writeBytes(dir1Tmp(f), "/kb/1\n");
    writeBytes(f.ini(),
               "; clinic settings\r\n[Config]\r\nWorkDir=DataBase\r\nWorkDir1=DataBase1\r\n");
    {
        ConfigDialog first(f.session);  // its first closing remembers its place
        first.show();
        first.reject();
    }
    const std::string ini = readBytes(f.ini());
    const std::string dir = readBytes(dirTmp(f));
    const std::string dir1 = readBytes(dir1Tmp(f));
    const ShellGlobals before = f.session.globals();

    ConfigDialog d(f.session);
    d.show();
    d.dataFolderField()->setEditText("/elsewhere");
    d.splashBox()->setChecked(true);
    d.highPassGroup()->setChecked(false);
    d.hfTimeConstantField()->setValue(12);
    f.desktop.folderAnswers.push_back(QStringLiteral("/picked/"));
    d.chooseFolder(true);
    d.findChild<QPushButton*>(QStringLiteral("cancel"))->click();

    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(readBytes(f.ini()), ini);
    EXPECT_EQ(readBytes(dirTmp(f)), dir);
    EXPECT_EQ(readBytes(dir1Tmp(f)), dir1);
    const ShellGlobals& g = f.session.globals();
    EXPECT_EQ(g.folders.workDir, before.folders.workDir);
    EXPECT_EQ(g.folders.workDir1, before.folders.workDir1);
    EXPECT_EQ(g.options.aboutMode, before.options.aboutMode);
    EXPECT_TRUE(g.filters == before.filters);
}

// The picker starts from the field's current text. Both browse buttons use the same title. The
// chosen folder loses its trailing separator, and an empty answer, meaning cancelled, leaves the
// field as it was.
TEST(SettingsDialog, FolderPickerStoresTheChosenFolderWholeWithoutItsClosingSeparator) {
    ShellFixture f;
    startFrom(f);
    ConfigDialog d(f.session);
    d.dataFolderField()->setEditText("/start/here");
    f.desktop.folderAnswers.push_back(QStringLiteral("/home/clinic/data/"));
    d.findChild<QToolButton*>(QStringLiteral("dataFolderBrowse"))->click();
    ASSERT_EQ(f.desktop.folderCalls.size(), 1u);
    EXPECT_EQ(f.desktop.folderCalls[0].title, "Укажите каталог данных");
    EXPECT_EQ(f.desktop.folderCalls[0].start, "/start/here");
    EXPECT_EQ(d.dataFolderField()->currentText(), "/home/clinic/data");

    f.desktop.folderAnswers.push_back(QStringLiteral("/home/clinic/kb"));
    d.findChild<QToolButton*>(QStringLiteral("knowledgeFolderBrowse"))->click();
    EXPECT_EQ(f.desktop.folderCalls[1].title, "Укажите каталог данных");
    EXPECT_EQ(d.knowledgeFolderField()->currentText(), "/home/clinic/kb");

    f.desktop.folderAnswers.push_back(QString());  // cancelled: the field stays
    d.chooseFolder(true);
    EXPECT_EQ(d.knowledgeFolderField()->currentText(), "/home/clinic/kb");
}

// A folder of 5 + 120 = 125 characters is kept whole both in the globals and at the top of the
// history.
TEST(SettingsDialog, LongFoldersAreNeitherCutInTheFieldNorInTheHistory) {
    ShellFixture f;
    startFrom(f);
    std::filesystem::create_directories(f.folder() / "DataBase");
    const std::string longKb = "/srv/" + std::string(120, 'k');
    ConfigDialog d(f.session);
    f.desktop.folderAnswers.push_back(QString::fromStdString(longKb));
    d.chooseFolder(true);
    d.apply();
    EXPECT_EQ(f.session.globals().folders.workDir1, longKb);
    EXPECT_EQ(lines(dir1Tmp(f)).front(), longKb);
}
