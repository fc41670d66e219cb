// A synthesis report on a clinic's 1024x768 screen, with a table longer than the screen: the
// window stays within it, its button in view, no two of its texts on one Alt letter.

#include "desktop/testing/small_screen.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include "report.h"

namespace {

using namespace desktop::testing;

TEST(TandrelReportWindow, OpensWithinASmallScreenWithItsButtonInViewAndItsLettersApart) {
    smallScreenApplication("tandrel_usability_tests");
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(QPoint(), kSmallScreen));
    QString rows;
    for (int i = 0; i < 40; ++i) rows += QStringLiteral("<tr><td>P</td><td>12.5</td></tr>");
    const std::unique_ptr<QDialog> window = tandrel::reportWindow(
        {QStringLiteral("Синтез"), QStringLiteral("<table>") + rows + "</table>"});
    ASSERT_TRUE(window);
    window->show();
    settle();
    expectWithinScreen(*window);
    forEveryPage(*window, [&](const QString& page) { expectButtonsInView(*window, page); });
    expectMnemonicsApart(*window);
}

}  // namespace
