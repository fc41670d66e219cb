/*
 * Tests the report functions against real patient tables in a temporary folder. Each test writes
 * its own Korvan.INI whose WorkDir and WorkDir1 point inside that folder. The tests cover the
 * mapping from program name to kind, report contents for two kinds and for an unknown number, and
 * the Russian failure text with its detail in the log. They also check the window's Russian button
 * and that clicking it closes the dialog.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <fstream>

#include "desktop/log.h"
#include "dictionary/files.h"
#include "dictionary/session.h"
#include "platform/testing/application.h"
#include "platform/testing/captions.h"
#include "report.h"

namespace {
// Widget tests call this first so a QApplication exists before any widget is made.
QApplication& app() {
    return platform::testing::application("tandrel_tests");
}
}  // namespace

TEST(TandrelReports, KindFollowsTheProgramsName) {
    EXPECT_EQ(tandrel::reportKindOf("/opt/korvan/Tandrel"), 1);
    EXPECT_EQ(tandrel::reportKindOf("Tandrel1"), 2);
    EXPECT_EQ(tandrel::reportKindOf("C:/x/Tandrel2.exe"), 3);
}

TEST(TandrelReports, ShowThePatientsSynthesisValuesOrSayWhyNot) {
    app();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString();
    const std::string ini = root + "/Korvan.INI";
    std::ofstream(ini) << "[Config]\nWorkDir=" << root << "/DataBase\nWorkDir1=" << root
                       << "/DataBase1\n";
    QDir(dir.path()).mkpath("DataBase");
    QDir(dir.path()).mkpath("DataBase1");
    {
        auto session = dictionary::Session::open(
            dictionary::tablePaths(root + "/DataBase", root + "/DataBase1"));
        ASSERT_TRUE(session.ok()) << session.error().message;
        dictionary::PersonRecord p;
        p.NUMBER = "00007/26/П";
        p.FIRSTNAME = "Орлова";
        p.SECONDNAME = "Анна";
        p.LASTNAME = "Сергеевна";
        p.SEX = 2;
        p.BIRTHDAY = 80000;
        // The assertions below show that channel 0 is labelled P and channel 11 is labelled F.
        p.LOMTANGROUP.REZULT121[0] = 12.5;
        p.LOMTANGROUP.REZULT122[11] = 87.25;
        ASSERT_TRUE((*session)->persons().insert(p).ok());
    }
    QString error;
    // The number is looked up with a lowercase п while the stored number has П, so the test
    // expects the lookup to match either case of that letter.
    const auto first = tandrel::buildReport(1, "00007/26/п", QString::fromStdString(ini), &error);
    ASSERT_TRUE(first) << error.toStdString();
    EXPECT_TRUE(first->html.contains("Орлова Анна Сергеевна"));
    EXPECT_TRUE(first->html.contains("<td>P</td><td align=right>12.5</td>"));
    const auto third = tandrel::buildReport(3, "00007/26/П", QString::fromStdString(ini), &error);
    ASSERT_TRUE(third);
    // 87.25 rounded to one decimal must read 87.3.
    EXPECT_TRUE(third->html.contains("<td>F</td><td align=right>87.3</td>"))
        << third->html.toStdString();

    // An unknown number yields no report, and the error text names the number.
    EXPECT_FALSE(tandrel::buildReport(1, "00099/26/П", QString::fromStdString(ini), &error));
    EXPECT_TRUE(error.contains("00099/26/П"));
}

TEST(TandrelReports, ProblemsAreToldInRussianWithTheDetailInTheLog) {
    app();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString();
    const std::string ini = root + "/Korvan.INI";
    // WorkDir points at a folder that does not exist, so opening the session fails.
    std::ofstream(ini) << "[Config]\nWorkDir=" << root << "/NoSuchDir\nWorkDir1=" << root
                       << "/DataBase1\n";
    QString error;
    {
        // The log object lives only for the call, so its contents are read back after it is gone.
        desktop::LogFile log(root + "/Korvan.log");
        EXPECT_FALSE(tandrel::buildReport(1, "00007/26/П", QString::fromStdString(ini), &error));
    }
    EXPECT_EQ(error, "Не удалось открыть базу данных пациентов.");
    std::ifstream in(root + "/Korvan.log");
    const std::string logged((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(logged.find("table Persons"), std::string::npos) << logged;
    EXPECT_NE(logged.find("NoSuchDir does not exist"), std::string::npos) << logged;
}

TEST(TandrelReports, WindowReadsRussianWithoutQtsTranslations) {
    app();  // no translator installed
    auto window = tandrel::reportWindow({QStringLiteral("Синтез"), QStringLiteral("<p>x</p>")});
    QStringList texts;
    // shownCaption drops the mnemonic marker, so "&Закрыть" compares as "Закрыть".
    for (QPushButton* b : window->findChildren<QPushButton*>())
        texts << platform::testing::shownCaption(b->text());
    EXPECT_EQ(texts, QStringList{"Закрыть"});
    window->show();
    // Clicking close goes through reject, which hides the dialog.
    window->findChild<QPushButton*>(QStringLiteral("close"))->click();
    EXPECT_FALSE(window->isVisible());
}
