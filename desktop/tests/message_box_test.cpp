// Message boxes: the scripted ones that tests answer (queued answers in order, then the default
// button, every box recorded as shown), and the desktop's own as the operator meets them: their
// caption, the texts of their buttons, and what pressing a button or closing the box answers.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "desktop/desktop.h"
#include "desktop/testing/window_fixture.h"
#include "platform/testing/qstring_print.h"

using namespace desktop;

// One answer is queued and the rest fall to the default, so the first question takes No and the
// second gets Yes. Every box, the inform one included, is recorded in shown() in the order it was
// asked.
TEST(MessageBoxes, ScriptedAnswersInOrderThenTheDefault) {
    ScriptedDesktop m;
    m.queue(MessageButton::No);
    EXPECT_FALSE(m.askYesNo(nullptr, QStringLiteral("Первый?")));
    EXPECT_TRUE(m.askYesNo(nullptr, QStringLiteral("Второй?")));  // default Yes
    // An inform box is recorded with Ok as its only button and the Information icon, which makes
    // it the third entry.
    m.inform(nullptr, QStringLiteral("Готово"));
    ASSERT_EQ(m.shown().size(), 3u);
    EXPECT_EQ(m.shown()[1].text, "Второй?");
    EXPECT_EQ(m.shown()[2].buttons, MessageButton::Ok);
    EXPECT_EQ(m.shown()[2].icon, MessageIcon::Information);
}

// Each case shows a real QtDesktop box, presses a button by its shown text or closes it with Esc,
// and checks the box's title, its button texts and the answer that show() returns.
TEST(MessageBoxes, TheDesktopsBoxCarriesItsCaptionButtonsAndAnswer) {
    // A QApplication must exist before any QMessageBox or QtDesktop is built.
    desktop::testing::app();
    struct Case {
        const char* what;
        QtDesktop::ButtonTexts texts;
        // std::nullopt takes the program's caption "Программа", while an empty QString gives an
        // empty title, as the "no caption, closed" case shows.
        std::optional<QString> caption;  // the request's
        MessageButtons buttons;
        const char* press;  // the button's text as shown; null: the box is closed (Esc)
        const char* title;
        QStringList shown;  // the buttons' texts
        MessageButton answer;
    };
    // Qt's own Yes text is read from a plain QMessageBox, so the Qt case holds whatever text the
    // current translation gives instead of a fixed string.
    const QString yes = QMessageBox().addButton(QMessageBox::Yes)->text();
    // Closing with Esc answers No when Yes and No are offered, and Cancel when Cancel is offered.
    // RussianContinue shows Ok as "Продолжить" and Cancel as "Отменить", while Да, Нет and
    // Повторить stay the same.
    const Case cases[] = {
        {"the program's caption",
         QtDesktop::ButtonTexts::Russian,
         std::nullopt,
         MessageButton::Yes | MessageButton::No,
         "Нет",
         "Программа",
         {"Да", "Нет"},
         MessageButton::No},
        {"a caption of its own",
         QtDesktop::ButtonTexts::Russian,
         QStringLiteral("Своя"),
         MessageButton::Ok | MessageButton::Cancel,
         "ОК",
         "Своя",
         {"ОК", "Отмена"},
         MessageButton::Ok},
        {"no caption, closed",
         QtDesktop::ButtonTexts::Russian,
         QString(),
         MessageButton::Yes | MessageButton::No,
         nullptr,
         "",
         {"Да", "Нет"},
         MessageButton::No},
        {"closed with Cancel offered",
         QtDesktop::ButtonTexts::Russian,
         std::nullopt,
         MessageButton::Retry | MessageButton::Cancel,
         nullptr,
         "Программа",
         {"Повторить", "Отмена"},
         MessageButton::Cancel},
        {"a program's own captions, continued",
         QtDesktop::ButtonTexts::RussianContinue,
         std::nullopt,
         MessageButton::Ok | MessageButton::Cancel,
         "Продолжить",
         "Программа",
         {"Продолжить", "Отменить"},
         MessageButton::Ok},
        {"a program's own captions, cancelled",
         QtDesktop::ButtonTexts::RussianContinue,
         std::nullopt,
         MessageButton::Yes | MessageButton::No | MessageButton::Cancel,
         "Отменить",
         "Программа",
         {"Да", "Нет", "Отменить"},
         MessageButton::Cancel},
        {"a program's own captions, closed",
         QtDesktop::ButtonTexts::RussianContinue,
         std::nullopt,
         MessageButton::Retry | MessageButton::Cancel,
         nullptr,
         "Программа",
         {"Повторить", "Отменить"},
         MessageButton::Cancel},
        {"Qt's texts",
         QtDesktop::ButtonTexts::Qt,
         std::nullopt,
         MessageButton::Yes,
         nullptr,
         "Программа",
         {yes},
         MessageButton::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QtDesktop desktop(QStringLiteral("Программа"), c.texts);
        QString title;
        QStringList shown;
        // show() blocks in the box's modal loop, so the press is queued on a zero timer that runs
        // inside that loop and finds the box as the active modal widget. If no box is active,
        // title and shown stay empty.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            title = box->windowTitle();
            for (QAbstractButton* b : box->buttons()) shown << b->text();
            // The order of buttons in the box comes from the platform layout, so both lists are
            // sorted before they are compared.
            std::sort(shown.begin(), shown.end());
            if (!c.press) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            // A button is matched by the text it shows, so press must be spelled as the chosen
            // ButtonTexts displays it.
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QString::fromUtf8(c.press)) b->click();
        });
        const MessageButton answer =
            desktop.show(nullptr, {QStringLiteral("Текст"), c.caption, MessageIcon::Question,
                                   c.buttons, MessageButton::None});
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        QStringList expected = c.shown;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(answer, c.answer);
    }
}
