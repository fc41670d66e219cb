// The programs' windows at the keyboard: the mnemonic letters of a window (its buttons, the
// captions of its fields, its tabs and, inside the frame, the frame's menus) never collide, the
// buttons of the main road carry one, and a table of key presses per window with what each
// does: Alt with a button's letter, Enter on a focused button, Esc through the close button,
// Ctrl+Tab and Ctrl+Shift+Tab through the tabs; and Alt with a letter that is no mnemonic
// types nothing.

#include <QAbstractButton>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <map>

#include "clinic.h"
#include "desktop/testing/small_screen.h"
#include "korvan/recording/testing_window.h"
#include "korvan/registry/patient_form.h"
#include "korvan/registry/persons_table.h"
#include "korvan/results/results_window.h"
#include "korvan/shell/form.h"
#include "korvan/shell/main_frame.h"
#include "mirell/report_window.h"
#include "platform/testing/captions.h"
#include "program_windows.h"

namespace korvan::usability {
namespace {

using desktop::testing::mnemonicOf;

// The windows of the main road: each of their captioned push buttons has a letter.
const char* const kMainRoad[] = {
    "the registry in the frame",
    "the patient form",
    "the diagnosis form",
    "the ICD-10 picker",
    "the city list",
    "the city form",
    "the choice of report",
    "the pre-test dialog",
    "the recording window",
    "the filter settings",
    "the results window",
    "the ECG viewer",
    "the program's settings",
    "the calendar",
    "a pick list",
    "a pick list's line",
    "the retrospective search",
    "the choice of patient",
    "the search progress",
    "the index dynamics",
    "the deletion of all examinations",
};

// One key press in a window: where the keyboard is, the key, and what it must have done.
struct KeyPress {
    // Names the case in the failure trace.
    const char* what;
    const char* window;  // its name among programWindows()
    // Readies the window (shown and active) and returns the widget with the keyboard.
    std::function<QWidget*(QWidget& window, Clinic&)> focus;
    // The key: a fixed one, or Alt with the mnemonic letter of the button of that name.
    QKeyCombination key;
    // When set, the key is replaced by Alt with the mnemonic read at run time from the text of the
    // button of this object name. Every such row gives kNone as its fixed key.
    const char* letterOf;
    // Runs after the key has been sent and events have settled.
    std::function<void(QWidget& window, Clinic&)> expect;
};

// Finds a descendant by object name. When there is none it records a non-fatal failure and returns
// null, and the case goes on.
template <typename T = QWidget>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c) ADD_FAILURE() << "no " << name;
    return c;
}

// The frame's persons table, or null once the registry has left the frame; registryClosed accepts
// either null or hidden.
registry::PersonsTable* registryIn(QWidget& frame) {
    return frame.findChild<registry::PersonsTable*>();
}

// The window's own tabs (the results window's outer ones are named so).
QTabWidget* tabsOf(QWidget& w) {
    // The outer tabs named "tabs" are preferred over inner ones such as systemTabs, which an
    // unnamed lookup could find first.
    if (auto* named = w.findChild<QTabWidget*>(QStringLiteral("tabs"))) return named;
    return child<QTabWidget>(w, "");
}

// The results window on the tab of that caption, the keyboard in its page.
QWidget* resultsTab(QWidget& w, const char* title) {
    // Each tab with that caption is made current, the last match winning, and the check below
    // fails when none matched. Focus goes to the page, and the widget that took it is returned, or
    // the page itself when nothing has focus.
    QTabWidget* tabs = tabsOf(w);
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == QString::fromUtf8(title)) tabs->setCurrentIndex(i);
    }
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QString::fromUtf8(title));
    tabs->currentWidget()->setFocus();
    return QApplication::focusWidget() ? QApplication::focusWidget() : tabs->currentWidget();
}

// Looks only at the last dialog logged; the test clears the log before each case.
void expectOpened(Clinic& c, const char* dialogClass) {
    ASSERT_FALSE(c.modals.opened.isEmpty()) << "nothing opened";
    EXPECT_EQ(c.modals.opened.back(), QString::fromLatin1(dialogClass));
}

// Used in rows that name a button in letterOf, where the key is replaced before it is sent.
constexpr QKeyCombination kNone = QKeyCombination(Qt::Key_unknown);
constexpr QKeyCombination kEnter = QKeyCombination(Qt::Key_Return);
constexpr QKeyCombination kEsc = QKeyCombination(Qt::Key_Escape);
constexpr QKeyCombination kCtrlTab = QKeyCombination(Qt::ControlModifier, Qt::Key_Tab);
// Shift+Tab arrives as Key_Backtab, so this combination names Backtab with both modifiers.
constexpr QKeyCombination kCtrlShiftTab =
    QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab);

// Builds the table of cases. The small factories below bind a button name or a tab caption, so
// each row's focus and check fit in one expression.
std::vector<KeyPress> keyPresses() {
    // The registry's patient list, where most registry cases put the keyboard.
    const auto patients = [](QWidget& w, Clinic&) -> QWidget* { return registryIn(w)->patients(); };
    const auto registryButton = [](const char* name) {
        return [name](QWidget& w, Clinic&) -> QWidget* { return child(*registryIn(w), name); };
    };
    const auto button = [](const char* name) {
        return [name](QWidget& w, Clinic&) -> QWidget* { return child(w, name); };
    };
    // Passes when the persons table is gone from the frame or is hidden.
    const auto registryClosed = [](QWidget& w, Clinic&) {
        EXPECT_TRUE(!registryIn(w) || !registryIn(w)->isVisible()) << "the registry is open";
    };
    const auto closed = [](QWidget& w, Clinic&) { EXPECT_FALSE(w.isVisible()); };
    const auto resultsOn = [](const char* title) {
        return [title](QWidget& w, Clinic&) { return resultsTab(w, title); };
    };
    // Expects exactly one report, carrying the premature demo patient's number (the results window
    // opens on him), and the outer tab still on the given caption.
    const auto reportStarted = [](const char* title) {
        return [title](QWidget& w, Clinic& c) {
            EXPECT_EQ(c.reportsStarted,
                      QStringList{QString::fromUtf8(seed::demo_patients::kPremature)});
            EXPECT_EQ(tabsOf(w)->tabText(tabsOf(w)->currentIndex()), QString::fromUtf8(title))
                << "the operator stays on his tab";
        };
    };
    // Compares the shown caption of START with the caption it has once a test is running.
    const auto recordingStarted = [](QWidget& w, Clinic&) {
        auto* start = child<QAbstractButton>(w, "START");
        EXPECT_EQ(platform::testing::shownCaption(start->text()), QStringLiteral("Стоп"));
    };
    // The recording window once its library monitors the patient.
    const auto monitoring = [](const char* name) {
        return [name](QWidget& w, Clinic& c) -> QWidget* {
            // Three seconds of virtual clock are run first, and START must be enabled before the
            // requested widget is returned.
            c.runClock(3000);
            EXPECT_TRUE(child(w, "START")->isEnabled());
            return child(w, name);
        };
    };
    // Checks the current outer tab by index rather than by caption.
    const auto tabIs = [](int index) {
        return [index](QWidget& w, Clinic&) { EXPECT_EQ(tabsOf(w)->currentIndex(), index); };
    };
    // Each row gives the description, the window name, the focus step, a fixed key, a button name
    // for Alt with its letter, and the check. Every row with kNone sets letterOf, and every row
    // with letterOf uses kNone. Index 8 in the wrap-around row is taken as the last outer tab.
    return {
        // The registry, inside the frame (whose menus share the window's letters).
        {"Alt+letter registers a patient", "the registry in the frame", patients, kNone, "INSERT2",
         [](QWidget&, Clinic& c) { expectOpened(c, "korvan::registry::PatientForm"); }},
        {"Enter on a focused button presses it", "the registry in the frame",
         registryButton("INSERT2"), kEnter, nullptr,
         [](QWidget&, Clinic& c) { expectOpened(c, "korvan::registry::PatientForm"); }},
        {"Alt+letter opens the dynamics' search", "the registry in the frame", patients, kNone,
         "BUTTON8", [](QWidget&, Clinic& c) { expectOpened(c, "korvan::retro::SearchDialog"); }},
        {"Ctrl+Tab sorts by surname", "the registry in the frame", patients, kCtrlTab, nullptr,
         [](QWidget& w, Clinic&) { EXPECT_EQ(registryIn(w)->currentTab(), 2); }},
        {"Ctrl+Shift+Tab from the number goes round to the surname", "the registry in the frame",
         patients, kCtrlShiftTab, nullptr,
         [](QWidget& w, Clinic&) { EXPECT_EQ(registryIn(w)->currentTab(), 2); }},
        {"Esc in the list closes the registry", "the registry in the frame", patients, kEsc,
         nullptr, registryClosed},
        {"Esc in the locator closes the registry", "the registry in the frame",
         [](QWidget& w, Clinic&) -> QWidget* { return registryIn(w)->locator(); }, kEsc, nullptr,
         registryClosed},
        {"Alt+letter of \"Выход\" closes the registry", "the registry in the frame", patients,
         kNone, "CLOSE", registryClosed},

        // The results window.
        {"Ctrl+Tab goes to the next tab", "the results window", resultsOn("Заключение"), kCtrlTab,
         nullptr,
         [](QWidget& w, Clinic&) {
             EXPECT_EQ(tabsOf(w)->tabText(tabsOf(w)->currentIndex()),
                       QStringLiteral("Функциональные системы"));
         }},
        {"Ctrl+Tab from inside the inner tabs goes to the next outer tab", "the results window",
         [](QWidget& w, Clinic&) -> QWidget* {
             // Focus is put on MEMTXT1 inside the inner systemTabs, so Ctrl+Tab must move the
             // outer tabs rather than the inner ones.
             resultsTab(w, "Функциональные системы");
             QWidget* text = child(w, "MEMTXT1");
             child<QTabWidget>(w, "systemTabs")->setCurrentWidget(text);
             return text;
         },
         kCtrlTab, nullptr,
         [](QWidget& w, Clinic&) {
             EXPECT_EQ(tabsOf(w)->tabText(tabsOf(w)->currentIndex()), QStringLiteral("Статистика"));
         }},
        {"Ctrl+Shift+Tab goes to the previous tab", "the results window", resultsOn("Статистика"),
         kCtrlShiftTab, nullptr,
         [](QWidget& w, Clinic&) {
             EXPECT_EQ(tabsOf(w)->tabText(tabsOf(w)->currentIndex()),
                       QStringLiteral("Функциональные системы"));
         }},
        {"Ctrl+Shift+Tab on the first tab goes round to the last", "the results window",
         resultsOn("Состояние"), kCtrlShiftTab, nullptr, tabIs(8)},
        {"Ctrl+Tab from the comment above the tabs", "the results window",
         [](QWidget& w, Clinic&) -> QWidget* {
             // The comment field lies outside the tab widget; Ctrl+Tab from there must still move
             // the outer tabs, from the first to index 1.
             resultsTab(w, "Состояние");
             return child(w, "COMMENT");
         },
         kCtrlTab, nullptr, tabIs(1)},
        {"Alt+letter of \"Отчет\" on its own tab", "the results window", resultsOn("Заключение"),
         kNone, "BUTTON9", reportStarted("Заключение")},
        {"Alt+letter of \"Отчет\" from the statistics", "the results window",
         resultsOn("Статистика"), kNone, "BUTTON9", reportStarted("Статистика")},
        {"Alt+letter of \"Отчет\" from the spectrum", "the results window", resultsOn("Спектр"),
         kNone, "BUTTON9", reportStarted("Спектр")},
        {"Enter on a focused \"Отчет\"", "the results window",
         [](QWidget& w, Clinic&) -> QWidget* {
             // The report button itself takes the focus, so Enter presses it instead of acting on
             // the page.
             resultsTab(w, "Заключение");
             return child(w, "BUTTON9");
         },
         kEnter, nullptr, reportStarted("Заключение")},
        {"Alt+letter of \"Кардиограмма\" opens the ECG viewer", "the results window",
         resultsOn("Интервалограмма"), kNone, "BUTTON5",
         [](QWidget&, Clinic& c) { expectOpened(c, "korvan::examview::EcgViewer"); }},
        {"Alt+letter of \"Хаосограмма\" switches the scattergram", "the results window",
         resultsOn("Скатерограмма"), kNone, "CHAOSBYTE",
         [](QWidget& w, Clinic&) {
             // One press of the letter must leave the scattergram mode reading 1.
             EXPECT_EQ(static_cast<results::ResultsWindow&>(w).chaosByte(), 1);
         }},
        {"Esc closes the window", "the results window", resultsOn("Статистика"), kEsc, nullptr,
         closed},
        {"Enter on a focused \"Закрыть\" closes the window", "the results window", button("CLOSE"),
         kEnter, nullptr, closed},

        // The recording window.
        {"Alt+letter of \"Старт\" starts the test", "the recording window",
         monitoring("INSP:COMMENT"), kNone, "START", recordingStarted},
        {"Enter on a focused \"Старт\" starts the test", "the recording window",
         monitoring("START"), kEnter, nullptr, recordingStarted},
        {"Alt+letter of \"Настройка\" opens the filter settings", "the recording window",
         monitoring("INSP:COMMENT"), kNone, "OPTIONS",
         [](QWidget&, Clinic& c) { expectOpened(c, "korvan::recording::SetupCardDialog"); }},
        {"Esc closes the window", "the recording window", monitoring("INSP:COMMENT"), kEsc, nullptr,
         closed},

        // Dialogs.
        {"Esc closes the ECG viewer", "the ECG viewer", button("CLOSE"), kEsc, nullptr, closed},
        {"Alt+letter of \"Закрыть\" closes the ECG viewer", "the ECG viewer",
         [](QWidget& w, Clinic&) -> QWidget* { return &w; }, kNone, "CLOSE", closed},
        {"Ctrl+Tab shows the form's next page", "the patient form",
         [](QWidget& w, Clinic&) -> QWidget* { return child(w, "FIRSTNAME"); }, kCtrlTab, nullptr,
         tabIs(1)},
        {"Esc on a changed form asks first, and Cancel keeps it", "the patient form",
         [](QWidget& w, Clinic& c) -> QWidget* {
             // A letter is appended so the form is changed. Cancel is queued as the answer to the
             // next message the scripted desktop shows, so Esc should ask and the form should stay
             // open.
             auto* name = child<QLineEdit>(w, "FIRSTNAME");
             name->setText(name->text() + QStringLiteral("а"));
             c.scripted.desktop.queue(desktop::MessageButton::Cancel);
             return name;
         },
         kEsc, nullptr,
         [](QWidget& w, Clinic& c) {
             // The last message shown must be the save question, and the form must still be
             // visible.
             ASSERT_FALSE(c.scripted.desktop.shown().empty());
             EXPECT_EQ(c.scripted.desktop.shown().back().text,
                       QStringLiteral("Вы хотите сохранить изменения в этой записи?"));
             EXPECT_TRUE(w.isVisible());
         }},
        {"Ctrl+Tab shows the settings' next page", "the program's settings",
         [](QWidget& w, Clinic&) -> QWidget* { return &w; }, kCtrlTab, nullptr, tabIs(1)},
        {"Ctrl+Tab shows the sibling report's next page", "the sibling product's report",
         [](QWidget& w, Clinic&) -> QWidget* {
             // The section tabs take the keyboard, while the check reads the sheet's current
             // index.
             return static_cast<mirell::ReportWindow&>(w).sectionTabs();
         },
         kCtrlTab, nullptr,
         [](QWidget& w, Clinic&) {
             EXPECT_EQ(static_cast<mirell::ReportWindow&>(w).sheet()->currentIndex(), 1);
         }},
    };
}

}  // namespace

// Each case opens its window anew from programWindows() and clears the modal log, the report list
// and the scripted desktop first, so no case sees another's leftovers.
TEST(Keyboard, KeyPressesInTheWindows) {
    Clinic clinic;
    std::map<std::string, WindowRow> rows;
    // Rows are keyed by name; a case naming a window that is not listed fails on the count check.
    for (WindowRow& row : programWindows()) rows.emplace(row.name, std::move(row));
    for (const KeyPress& press : keyPresses()) {
        SCOPED_TRACE(std::string(press.window) + ": " + press.what);
        ASSERT_EQ(rows.count(press.window), 1u);
        clinic.modals.opened.clear();
        clinic.reportsStarted.clear();
        clinic.scripted.desktop.clear();
        std::unique_ptr<QWidget> window = rows.at(press.window).open(clinic);
        ASSERT_TRUE(window);
        showActiveSettled(window.get());
        // focus readies the window and returns the target; setFocus followed by settle then fixes
        // where the key goes.
        QWidget* target = press.focus(*window, clinic);
        ASSERT_NE(target, nullptr);
        target->setFocus();
        settle();
        QKeyCombination key = press.key;
        // The letter is taken from the button's text at run time, so a changed caption changes the
        // key with it, and a caption without a letter fails here. letter[0] is Alt combined with
        // that letter.
        if (press.letterOf) {
            auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(press.letterOf));
            ASSERT_NE(b, nullptr) << press.letterOf;
            const QKeySequence letter = QKeySequence::mnemonic(b->text());
            ASSERT_FALSE(letter.isEmpty()) << "\"" << b->text().toStdString() << "\" has no letter";
            key = letter[0];
        }
        // The key goes to whatever holds focus after settle, which can differ from target when the
        // target passes focus to a child.
        QWidget* keyboard = QApplication::focusWidget() ? QApplication::focusWidget() : target;
        // QTest makes the text of ASCII keys only; a Cyrillic letter carries its own.
        const QString text =
            press.letterOf ? QString(QChar(char32_t(key.key()))).toLower() : QString();
        QTest::sendKeyEvent(QTest::Click, keyboard, key.key(), text, key.keyboardModifiers());
        // A button pressed by its letter shows itself pressed for a moment first.
        QTest::qWait(press.letterOf ? 200 : 0);
        settle();
        press.expect(*window, clinic);
        // A patient form that a case may have edited is marked clean before it is disposed.
        if (auto* form = qobject_cast<registry::PatientForm*>(window.get())) form->setDirty(false);
        clinic.dispose(window);
    }
}

// Alt with a letter that no mnemonic of the window takes, in every field the operator can
// type into, leaves the field as it was: on any desktop it does nothing (it once typed the
// letter: a surname became "т", a theme got an "е"). The same letter without Alt still types.
TEST(Keyboard, AltWithALetterOfNoShortcutTypesNothing) {
    // One clinic serves every window, and each window is opened, tried and disposed in turn.
    Clinic clinic;
    // Where the operator met it, the plain letter must arrive: the key reaches the field.
    const std::map<std::string, const char*> typedInto = {{"the patient form", "FIRSTNAME"},
                                                          {"the pre-test dialog", "GLO:THEME"}};
    int fieldsTried = 0, plainTyped = 0;
    for (const WindowRow& row : programWindows()) {
        SCOPED_TRACE(row.name);
        clinic.modals.opened.clear();
        std::unique_ptr<QWidget> window = row.open(clinic);
        ASSERT_TRUE(window);
        showActiveSettled(window.get());
        // Maps each letter already taken to the captions using it. The first candidate letter
        // missing from it is then used for every field of this window.
        const std::multimap<QChar, QString> taken = desktop::testing::mnemonics(*window);
        QChar free;
        // Candidates are tried in order, stopping at the first free one.
        for (const QChar c : QStringLiteral("ТЖЩЭЮQJZ")) {
            if (taken.count(c) == 0) {
                free = c;
                break;
            }
        }
        ASSERT_FALSE(free.isNull()) << "every candidate letter is a mnemonic here";
        // The key code is the letter's Unicode value as given, while the event text is the
        // lower-case letter a field would type.
        const auto key = Qt::Key(free.unicode());
        const QString letter = QString(free).toLower();
        std::vector<QWidget*> fields;
        // Only editable text fields that are visible and enabled count; read-only fields could not
        // show a typed letter.
        for (QWidget* w : window->findChildren<QWidget*>()) {
            const auto* line = qobject_cast<QLineEdit*>(w);
            const auto* plain = qobject_cast<QPlainTextEdit*>(w);
            const auto* rich = qobject_cast<QTextEdit*>(w);
            if ((line && !line->isReadOnly()) || (plain && !plain->isReadOnly()) ||
                (rich && !rich->isReadOnly())) {
                if (w->isVisible() && w->isEnabled()) fields.push_back(w);
            }
        }
        const auto textOf = [](QWidget* w) {
            if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text();
            if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return plain->toPlainText();
            // Reached only for a QTextEdit, since fields holds no other kind.
            return qobject_cast<QTextEdit*>(w)->toPlainText();
        };
        for (QWidget* field : fields) {
            field->setFocus();
            settle();
            // A field that does not keep focus after settle is skipped and not counted.
            if (QApplication::focusWidget() != field) continue;
            SCOPED_TRACE(field->objectName().toStdString());
            ++fieldsTried;
            const QString before = textOf(field);
            QTest::sendKeyEvent(QTest::Click, field, key, letter, Qt::AltModifier);
            settle();
            EXPECT_EQ(textOf(field), before) << "Alt+" << letter.toStdString() << " typed";
            // Nothing may open either, since the letter is no mnemonic of this window.
            EXPECT_TRUE(clinic.modals.opened.isEmpty())
                << "Alt+" << letter.toStdString() << " opened something";
            const auto named = typedInto.find(row.name);
            // Only the named field of the two windows in typedInto also gets the plain letter,
            // which must then appear in its text. plainTyped has to reach the map's two entries.
            if (named != typedInto.end() && field->objectName() == named->second) {
                QTest::sendKeyEvent(QTest::Click, field, key, letter, Qt::NoModifier);
                settle();
                ++plainTyped;
                EXPECT_TRUE(textOf(field).contains(letter)) << "the plain letter did not arrive";
            }
        }
        // A record form left changed by the plain letter is marked clean before it is disposed.
        if (auto* form = qobject_cast<shell::RecordForm*>(window.get())) form->setDirty(false);
        clinic.dispose(window);
    }
    // Requires more than 20 fields tried across all windows, so a loop that reached almost none
    // fails.
    EXPECT_GT(fieldsTried, 20) << "the windows' fields were reached";
    EXPECT_EQ(plainTyped, int(typedInto.size()));
}

// Each window's mnemonics are checked apart. Only windows named in kMainRoad also need a letter on
// every captioned push button.
TEST(Keyboard, MnemonicsNeverCollideAndTheMainRoadsButtonsHaveThem) {
    Clinic clinic;
    for (const WindowRow& row : programWindows()) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<QWidget> window = row.open(clinic);
        ASSERT_TRUE(window);
        window->show();
        settle();
        desktop::testing::expectMnemonicsApart(*window);
        // Windows that are not on the main road skip the button check.
        if (std::find_if(std::begin(kMainRoad), std::end(kMainRoad), [&](const char* n) {
                return std::string_view(n) == row.name;
            }) == std::end(kMainRoad)) {
            continue;
        }
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            // Buttons with no caption, or with "...", are exempt.
            if (b->text().trimmed().isEmpty() || b->text() == QStringLiteral("...")) continue;
            EXPECT_FALSE(mnemonicOf(b->text()).isNull())
                << "button " << b->objectName().toStdString() << " \"" << b->text().toStdString()
                << "\" has no letter";
        }
        clinic.dispose(window);
    }
}

}  // namespace korvan::usability
