/*
 * Checks the two synthesis windows' visible text and their close button. One QApplication, made on
 * the first call of app, must exist before any widget, so each test calls app first. The dialogs
 * are built directly, not through the entry functions, so their labels and table can be read.
 */
#include "platform/lomtan_widgets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>

#include "platform/testing/captions.h"

using namespace platform::lomtan;

namespace {

QApplication& app() {
    // Static because QApplication keeps referring to argc and argv, which must outlive it.
    static int argc = 1;
    static char name[] = "lomtan_widgets_tests";
    static char* argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    return a;
}

TEST(LomtanWindows, ShowTheBirthDataAndTheValuesTheyAreGiven) {
    app();
    // Day 72687 is 1 January 2000.
    const PassGroup pass{72687, 2, 7, 5, 37, 37, 55, 45};
    LomtanInfoDialog info(pass);
    EXPECT_TRUE(info.birthText().contains("01.01.2000, 07:05"));
    EXPECT_TRUE(info.birthText().contains("женский"));
    EXPECT_TRUE(info.birthText().contains("долгота 37° 37'"));
    const auto values = compute(pass);
    ASSERT_EQ(info.table()->rowCount(), 12);
    EXPECT_EQ(info.table()->item(11, 0)->text(), "F");
    // Must match compute's REZULT121 value formatted to two decimals, as the dialog formats it.
    EXPECT_EQ(info.table()->item(3, 1)->text(), QString::number(values->REZULT121[3], 'f', 2));

    std::array<double, 12> level{};
    // Values 0 to 110 in steps of 10: node 12 holds the largest, so it ranks first, and the mean
    // is 55.
    for (int i = 0; i < 12; ++i) level[std::size_t(i)] = 10.0 * i;
    LevelInfoDialog node(pass, level, 12, nullptr);
    EXPECT_TRUE(node.nodeText().contains("Канал 12 (F): значение 110.00, место 1 из 12"))
        << node.nodeText().toStdString();
    EXPECT_TRUE(node.nodeText().contains("среднее по каналам 55.00"));
    // Node 13 lies past the twelve channels.
    LevelInfoDialog bad(pass, level, 13, nullptr);
    EXPECT_TRUE(bad.nodeText().contains("не существует"));
}

TEST(LomtanWindows, ButtonsReadRussianWithoutQtsTranslations) {
    app();  // no translator installed: Qt's own button texts would be English
    const PassGroup pass{72687, 2, 7, 5, 37, 37, 55, 45};
    LomtanInfoDialog info(pass);
    std::array<double, 12> level{};
    LevelInfoDialog node(pass, level, 1, nullptr);
    for (QDialog* d : {static_cast<QDialog*>(&info), static_cast<QDialog*>(&node)}) {
        QStringList texts;
        for (QPushButton* b : d->findChildren<QPushButton*>())
            texts << platform::testing::shownCaption(b->text());
        EXPECT_EQ(texts, QStringList{"Закрыть"});
        d->show();
        // The click, found by object name, must hide the shown dialog through reject.
        d->findChild<QPushButton*>(QStringLiteral("close"))->click();
        EXPECT_FALSE(d->isVisible());
    }
}

}  // namespace
