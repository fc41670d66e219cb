#pragma once
// What the help cases of every window share: F1 pressed in a window through the desktop's HelpKey
// (as the programs install it), the help folder the programs read when run from the build, and
// the checks that the page opened is the window's own, exists with its anchor, and names the
// window's controls by the captions the window shows.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QStringList>
#include <QTabBar>
#include <QTest>
#include <QWidget>
#include <string>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "platform/testing/captions.h"
#include "platform/testing/qstring_print.h"

namespace korvan::help::test {

inline QString helpFolder() {
    return QStringLiteral(KORVAN_SOURCE_DIR "/data/help");
}

// The text of a page of the help folder ("charts.html#scatter" reads charts.html); empty when
// there is no such page.
inline QString pageText(const QString& page) {
    QFile file(helpFolder() + QLatin1Char('/') + page.section(QLatin1Char('#'), 0, 0));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// What is wrong with a page named by a window or a link: nothing (empty), a missing file, or
// a missing anchor.
inline std::string pageProblem(const QString& page) {
    const QString text = pageText(page);
    if (text.isEmpty())
        return "no page " + page.toStdString() + " in " + helpFolder().toStdString();
    const QString anchor = page.section(QLatin1Char('#'), 1);
    if (!anchor.isEmpty() && !text.contains(QStringLiteral("id=\"%1\"").arg(anchor)))
        return "no anchor #" + anchor.toStdString() + " on " +
               page.section('#', 0, 0).toStdString();
    return {};
}

// The pages that F1 in `target` opens.
inline QStringList pressF1(QWidget* target, desktop::RecordingHelpService& help,
                           desktop::Desktop& desktop) {
    const desktop::HelpKey key(help, desktop);
    const qsizetype before = help.opened().size();
    QTest::keyClick(target, Qt::Key_F1);
    return help.opened().mid(before);
}

// F1 opened exactly `expected`, a page of its own that exists, and not the contents.
inline void expectOwnPage(const QStringList& opened, const QString& expected,
                          const std::string& window) {
    SCOPED_TRACE(window);
    ASSERT_EQ(opened.size(), 1) << opened.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(opened[0], expected);
    EXPECT_NE(opened[0].section(QLatin1Char('#'), 0, 0), QStringLiteral("index.html"));
    EXPECT_EQ(pageProblem(opened[0]), "");
}

// The captions of a window's buttons, check boxes, options and tabs as the operator reads them
// (mnemonic marks and padding blanks off).
inline QStringList captions(const QWidget* window) {
    QStringList out;
    const auto add = [&out](QString text) {
        text = platform::testing::shownCaption(text).trimmed();
        if (!text.isEmpty() && !out.contains(text)) out << text;
    };
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>()) add(b->text());
    for (const QTabBar* bar : window->findChildren<QTabBar*>())
        for (int i = 0; i < bar->count(); ++i) add(bar->tabText(i));
    return out;
}

// The captions of the window that none of `pages` names.
inline QStringList unnamedCaptions(const QWidget* window, const QStringList& pages) {
    QString text;
    for (const QString& page : pages) text += pageText(page);
    // A caption may break across the lines of the page's source.
    text = text.simplified();
    QStringList out;
    for (const QString& caption : captions(window))
        if (!text.contains(caption.toHtmlEscaped())) out << caption;
    return out;
}

}  // namespace korvan::help::test
