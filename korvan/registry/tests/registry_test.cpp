// The patient registry: button states, the surname locator, the examinations of a patient,
// the comment stored on leaving it, the remembered tab and columns, the frame's state event,
// and the commands that reach the later windows through their entry points.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "korvan/registry/patient_form.h"
#include "korvan/registry/persons_table.h"
#include "korvan/shell/browse.h"
#include "korvan/shell/events.h"
#include "korvan/shell/fields.h"
#include "korvan/shell/main_frame.h"
#include "registry_fixture.h"

using namespace korvan;
using namespace korvan::registry;
using namespace korvan::registry::test;

namespace {

// The texts of one column of a list, top to bottom.
QStringList column(shell::BrowseList* list, int c) {
    // Walks every row of the list's browse model, so it reads what the model holds in order rather
    // than what the view happens to paint; an empty model gives an empty list, which is what the
    // cases expecting no rows compare against.
    QStringList out;
    auto* m = list->browseModel();
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, c).data().toString();
    return out;
}

// Owns one registry window per test over the fixture's services and shows it active; operator->
// reaches the window's own accessors, so tests write r->button(...) directly.
struct Registry {
    explicit Registry(RegistryFixture& f, const shell::EntryPoints& entries = {})
        : entries_(entries) {
        window.reset(PersonsTable::open(f.services, entries_));
        // ADD_FAILURE records the failure but does not stop the test.
        if (!window) ADD_FAILURE() << "registry did not open";
        showActive(window.get());
    }
    // Closes the window only while it is still visible, so its close handling runs before the
    // unique_ptr deletes it, and a test that already closed it does not close it a second time.
    ~Registry() {
        if (window && window->isVisible()) window->close();
    }
    PersonsTable* operator->() { return window.get(); }
    // Declared before window, so the copy of the entry points is made before open() receives it
    // and is destroyed after the window.
    shell::EntryPoints entries_;
    std::unique_ptr<PersonsTable> window;
};

// Counts the registry's state events posted to the frame.
class StateEvents final : public QObject {
  public:
    // Counts only the registry's state event type and passes every event on to QObject::event, so
    // nothing else about event handling changes.
    bool event(QEvent* e) override {
        if (e->type() == shell::kEventPersonsTableState) ++count;
        return QObject::event(e);
    }
    int count = 0;
};

// Fills all four entry points with stubs; the two that return a response return Cancelled, so
// nothing reaches the tables. When calls is given, it counts each call of recordExamination
// through the captured pointer.
shell::EntryPoints allEntries(int* calls = nullptr) {
    shell::EntryPoints e;
    e.recordExamination = [calls](QWidget*, dictionary::Session&,
                                  const dictionary::Stored<dictionary::PersonRecord>&) {
        if (calls) ++*calls;
        return shell::Response::Cancelled;
    };
    e.viewExamination = [](QWidget*, dictionary::Session&,
                           const dictionary::Stored<dictionary::PersonRecord>&,
                           dictionary::RowId) { return shell::Response::Cancelled; };
    e.showDynamics = [](QWidget*, dictionary::Session&, const dictionary::PersonRecord&,
                        const dictionary::InspectionRecord&) {};
    e.exportIndices = [](QWidget*, dictionary::Session&, const dictionary::PersonRecord&,
                         const dictionary::InspectionRecord&) {};
    return e;
}

}  // namespace

TEST(Registry, ButtonsFollowTheListsAndTheWindowsThatExist) {
    // The first three flags choose what the fixture holds and whether the stub entry points are
    // registered; the rest are the expected enabled states, in the order of the comment above
    // them.
    struct Case {
        const char* what;
        bool patients, examinations, entries;
        // Обследовать, Экспорт, Просмотр (exam), Удалить (exam), Динамика, comment,
        // Просмотр (patient)
        bool record, exportIndices, view, remove, dynamics, comment, changePatient;
    };
    // Reading a row: in "patient without examinations", recording and export are enabled; view,
    // examination deletion, dynamics and comment are disabled; changing and deleting the patient
    // are enabled.
    const Case cases[] = {
        {"empty table", false, false, true, false, false, false, false, false, false, false},
        {"patient without examinations", true, false, true, true, true, false, false, false, false,
         true},
        {"patient with examinations", true, true, true, true, true, true, true, true, true, true},
        // Windows of later releases not registered: their buttons stay disabled, and the
        // comment with them, as it follows the examination's "Просмотр"; the deletion of an
        // examination is the registry's own.
        {"no later windows", true, true, false, false, false, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegistryFixture f;
        if (c.patients) f.addPatient("00001/07/П", "Иванов");
        if (c.examinations)
            f.addExamination("00001/07/П", dictionary::dayNumber(2007, 3, 1), 3600001);
        // A default EntryPoints registers no windows, which is what the last case needs.
        Registry r(f, c.entries ? allEntries() : shell::EntryPoints{});
        EXPECT_EQ(r->button("INSERT")->isEnabled(), c.record);
        EXPECT_EQ(r->button("BUTTON10")->isEnabled(), c.exportIndices);
        EXPECT_EQ(r->button("CHANGE")->isEnabled(), c.view);
        EXPECT_EQ(r->button("DELETE")->isEnabled(), c.remove);
        EXPECT_EQ(r->button("BUTTON8")->isEnabled(), c.dynamics);
        EXPECT_EQ(r->comment()->isEnabled(), c.comment);
        EXPECT_EQ(r->button("CHANGE2")->isEnabled(), c.changePatient);
        // Deleting a patient follows the same flag as changing one.
        EXPECT_EQ(r->button("DELETE2")->isEnabled(), c.changePatient);
        // Registering a patient stays enabled in every case, even on an empty table with no entry
        // points.
        EXPECT_TRUE(r->button("INSERT2")->isEnabled());
    }
}

TEST(Registry, SurnameLocatorNarrowsTheListIgnoringLetterCase) {
    RegistryFixture f;
    f.addPatient("00001/07/П", "Иванов");
    f.addPatient("00002/07/П", "ИВАНОВА", "Мария");
    f.addPatient("00003/07/П", "Петров");
    f.addPatient("00004/07/П", "Ёлкин");
    f.addPatient("00005/07/П", "Елисеев");
    Registry r(f);
    // Tab 2 is the surname order. The locator narrows only there: on tab 1 it is disabled.
    r->selectTab(2);
    struct Case {
        const char* typed;
        QStringList surnames;
    };
    // Matching is by prefix. "е" would also match Петров if it searched inside names, and it
    // leaves out Ёлкин, so Ё is not folded into Е. Case is ignored, so "иВаНоВ" finds both
    // Ивановы.
    const Case cases[] = {
        {"", {"Елисеев", "Ёлкин", "Иванов", "ИВАНОВА", "Петров"}},
        {"ив", {"Иванов", "ИВАНОВА"}},
        {"ИВАНОВА", {"ИВАНОВА"}},
        {"иВаНоВ", {"Иванов", "ИВАНОВА"}},
        {"ё", {"Ёлкин"}},
        {"е", {"Елисеев"}},
        {"Сидоров", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        r->locator()->setText(QString::fromUtf8(c.typed));
        // Column 1 holds the surname.
        EXPECT_EQ(column(r->patients(), 1), c.surnames);
    }
    // The number tab lists everybody, newest number first, whatever the locator holds.
    r->selectTab(1);
    // The locator still holds "Сидоров", which matched nobody on the surname tab, yet all five
    // rows come back, numbers descending.
    EXPECT_EQ(column(r->patients(), 0),
              (QStringList{"00005/07/П", "00004/07/П", "00003/07/П", "00002/07/П", "00001/07/П"}));
    EXPECT_FALSE(r->locator()->isEnabled());
}

TEST(Registry, ActiveKeyColumnIsHighlighted) {
    RegistryFixture f;
    f.addPatient("00001/07/П", "Иванов");
    Registry r(f);
    const QColor yellow(255, 255, 196);
    // Going back to tab 1 checks that the highlight moves back as well, not only that it appears.
    for (int tab : {1, 2, 1}) {
        SCOPED_TRACE(tab);
        r->selectTab(tab);
        // Tab 1 keys on column 0, the number; tab 2 keys on column 1.
        const int active = tab == 1 ? 0 : 1;
        // An unselected row shows the fill of the active key's column only.
        r->patients()->setCurrentIndex({});
        r->patients()->clearSelection();
        // The viewport is grabbed as an image so single pixels can be compared with the expected
        // colour.
        const QImage shot = r->patients()->viewport()->grab().toImage();
        const auto fillAt = [&](int c) {
            const QRect cell = r->patients()->visualRect(r->patients()->model()->index(0, c));
            // Samples near the cell's right edge at half its height, a point the short cell text
            // is expected not to cover.
            return QColor(shot.pixel(cell.right() - 2, cell.center().y()));
        };
        EXPECT_EQ(fillAt(active), yellow);
        EXPECT_NE(fillAt(1 - active), yellow);
        // Column 2 is never a key column on either tab.
        EXPECT_NE(fillAt(2), yellow);
    }
}

TEST(Registry, ExaminationsOfThePatientNewestFirst) {
    RegistryFixture f;
    f.addPatient("00001/07/П", "Иванов");
    f.addPatient("00002/07/П", "Петров");
    f.addExamination("00001/07/П", dictionary::dayNumber(2007, 3, 1),
                     dictionary::clockValue(9, 30, 0));
    f.addExamination("00001/07/П", dictionary::dayNumber(2007, 3, 12),
                     dictionary::clockValue(8, 5, 0));
    f.addExamination("00001/07/П", dictionary::dayNumber(2007, 3, 1),
                     dictionary::clockValue(14, 0, 0));
    f.addExamination("00002/07/П", dictionary::dayNumber(2007, 3, 13),
                     dictionary::clockValue(10, 0, 0));
    Registry r(f);
    r->patients()->selectRow(1);  // by number, newest first: 00001 is the second row
    // The three examinations were added as 01.03 09:30, 12.03 08:05 and 01.03 14:00. They come
    // back as 12.03, then 01.03 14:00 before 01.03 09:30: newest date first, later time first
    // within a day, and not in insertion order.
    EXPECT_EQ(column(r->examinations(), 0),
              (QStringList{"12.03.2007", "01.03.2007", "01.03.2007"}));
    EXPECT_EQ(column(r->examinations(), 1), (QStringList{"08:05", "14:00", "09:30"}));
    r->patients()->selectRow(0);
    // Only the one examination of 00002 shows, so the list holds the selected patient's
    // examinations alone.
    EXPECT_EQ(column(r->examinations(), 0), QStringList{"13.03.2007"});
}

TEST(Registry, CommentIsStoredWhenTheOperatorLeavesIt) {
    RegistryFixture f;
    f.addPatient("00001/07/П", "Иванов");
    const dictionary::RowId older =
        f.addExamination("00001/07/П", dictionary::dayNumber(2007, 3, 1), 3600001, "до нагрузки");
    const dictionary::RowId newer =
        f.addExamination("00001/07/П", dictionary::dayNumber(2007, 3, 2), 3600001);
    Registry r(f, allEntries());
    // Reads the COMMENT field from the inspections table rather than from the widget, so each
    // check sees only what reached the table.
    const auto stored = [&](dictionary::RowId id) {
        return QString::fromStdString(f.tables().inspections().fetch(id).value()->record.COMMENT);
    };
    // On opening, the newest examination (2 March) is current; every step below depends on that,
    // hence ASSERT.
    ASSERT_EQ(r->currentExamination(), std::optional(newer));

    // Typed, then another examination selected: the edit belongs to the first one.
    r->comment()->setFocus();
    typeText(r->comment(), QStringLiteral("ЧСС 72"));
    // Row 1 is the older examination. Selecting it must first store the edit into the newer one,
    // then load the older one's comment.
    r->examinations()->selectRow(1);
    EXPECT_EQ(stored(newer), "ЧСС 72");
    EXPECT_EQ(r->comment()->toPlainText(), "до нагрузки");

    // Typed, then the focus leaves the field.
    r->comment()->setFocus();
    // The cursor is moved to the end so the typed text is appended: "до нагрузки" becomes "до
    // нагрузки, после".
    r->comment()->moveCursor(QTextCursor::End);
    typeText(r->comment(), QStringLiteral(", после"));
    // Moving the focus is enough to store the edit; the selection does not change here.
    r->patients()->setFocus();
    EXPECT_EQ(stored(older), "до нагрузки, после");

    // Closing the registry keeps an edit still in the field.
    r->comment()->setFocus();
    typeText(r->comment(), QStringLiteral("!"));
    // The cursor is still at the end from before, so "!" is appended, and closing stores it.
    r->close();
    EXPECT_EQ(stored(older), "до нагрузки, после!");
}

TEST(Registry, TabAndColumnWidthsSurviveReopening) {
    RegistryFixture f;
    f.addPatient("00001/07/П", "Иванов");
    {
        Registry r(f);
        // With nothing remembered yet, the window opens on tab 1.
        EXPECT_EQ(r->currentTab(), 1) << "first opening: by number";
        r->selectTab(2);
        // The two widths differ from each other, so a swap of columns on restore would show.
        r->patients()->horizontalHeader()->resizeSection(1, 233);
        r->patients()->horizontalHeader()->resizeSection(0, 101);
        // Closing saves the state; the fixture, and with it the settings, lives on into the second
        // opening.
        r->close();
    }
    Registry again(f);
    EXPECT_EQ(again->currentTab(), 2);
    EXPECT_EQ(again->patients()->horizontalHeader()->sectionSize(1), 233);
    EXPECT_EQ(again->patients()->horizontalHeader()->sectionSize(0), 101);
}

TEST(Registry, FrameKnowsWhileTheRegistryIsOpen) {
    RegistryFixture f;
    StateEvents frame;
    // The counting object stands in as the receiver of the frame's events.
    f.session.setMainThread(&frame);
    {
        Registry r(f);
        // While open, the session names the registry's thread as the main table thread; after
        // closing it is 0 again.
        EXPECT_EQ(f.session.mainTableThread(), PersonsTable::kThread);
        // The events are posted rather than sent, so the count changes only once the queue is
        // processed.
        QCoreApplication::processEvents();
        EXPECT_EQ(frame.count, 1);
        r->close();
        EXPECT_EQ(f.session.mainTableThread(), 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(frame.count, 2);
    }
    // The wrapper's destructor has run by now, but the window was already hidden, so no third
    // event follows.
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.count, 2) << "closing is announced once";
}

TEST(Registry, FrameMenuStartsOneRegistry) {
    RegistryFixture f;
    f.addPatient("00001/07/П", "Иванов");
    shell::EntryPoints entries;
    registerPersonsTable(f.services, entries);
    // The frame reads the data folders from the settings file.
    (void)f.settings.writeOnFrameClose(f.session.globals().folders, 0, 0);
    shell::MainFrame frame(f.session);
    frame.setAboutRunner([](bool) {});
    frame.show();
    frame.opened();
    QAction* menu = frame.command(QStringLiteral("PERSONSTABLE"));
    ASSERT_TRUE(menu->isEnabled());
    // processEvents lets queued work from the trigger finish before the sub-windows are counted.
    menu->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(frame.mdiArea()->subWindowList().size(), 1);
    auto* registry =
        qobject_cast<PersonsTable*>(frame.mdiArea()->subWindowList().front()->widget());
    ASSERT_NE(registry, nullptr);
    // The title ends with the data folder the frame read from the settings, the fixture's folder
    // plus "DataBase".
    EXPECT_EQ(registry->windowTitle(),
              QStringLiteral("Регистратура - ") +
                  QString::fromStdString((f.folder() / "DataBase").string()));
    // While the registry is open, both its own menu command and CONFIG are disabled; after CLOSE
    // both come back.
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_FALSE(frame.command(QStringLiteral("CONFIG"))->isEnabled());
    registry->button("CLOSE")->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame.mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(frame.command(QStringLiteral("CONFIG"))->isEnabled());
}

TEST(Registry, ExaminationCommandsReachTheirWindows) {
    RegistryFixture f;
    f.addPatient("00001/07/П", "Иванов");
    f.addPatient("00002/07/П", "Петров");
    const dictionary::RowId old =
        f.addExamination("00002/07/П", dictionary::dayNumber(2007, 3, 1), 3600001);
    std::string recordedFor;
    dictionary::RowId viewed = 0;
    shell::EntryPoints e = allEntries();
    // The recording window stores a new examination of the patient it was given.
    e.recordExamination = [&](QWidget*, dictionary::Session& tables,
                              const dictionary::Stored<dictionary::PersonRecord>& patient) {
        recordedFor = patient.record.NUMBER;
        dictionary::InspectionRecord ins;
        ins.NUMBER = patient.record.NUMBER;
        ins.RESDATE = dictionary::dayNumber(2007, 3, 14);
        ins.RESTIME = dictionary::clockValue(11, 15, 0);
        EXPECT_TRUE(tables.inspections().insert(ins, {}));
        return shell::Response::Completed;
    };
    e.viewExamination = [&](QWidget*, dictionary::Session&,
                            const dictionary::Stored<dictionary::PersonRecord>&,
                            dictionary::RowId exam) {
        viewed = exam;
        return shell::Response::Cancelled;
    };
    Registry r(f, e);
    // In number order, newest first, row 0 is 00002.
    r->patients()->selectRow(0);  // 00002
    r->button("INSERT")->click();
    EXPECT_EQ(recordedFor, "00002/07/П");
    EXPECT_EQ(column(r->examinations(), 0), (QStringList{"14.03.2007", "01.03.2007"}));
    EXPECT_EQ(r->examinations()->currentRow(), 0) << "the new examination is selected";
    r->examinations()->selectRow(1);
    r->button("CHANGE")->click();
    // The view window receives the RowId of the selected row 1, the 1 March examination.
    EXPECT_EQ(viewed, old);

    // Deleting an examination asks first.
    f.desktop.queue(desktop::MessageButton::No);
    r->button("DELETE")->click();
    EXPECT_EQ(column(r->examinations(), 0).size(), 2);
    f.desktop.queue(desktop::MessageButton::Yes);
    r->button("DELETE")->click();
    EXPECT_EQ(column(r->examinations(), 0), QStringList{"14.03.2007"});
    EXPECT_FALSE(f.tables().inspections().fetch(old).value().has_value());
}

TEST(Registry, DeletingAPatientAsksAndTakesHisExaminations) {
    RegistryFixture f;
    f.addPatient("00001/07/П", "Иванов");
    f.addPatient("00002/07/П", "Петров");
    const dictionary::RowId exam =
        f.addExamination("00002/07/П", dictionary::dayNumber(2007, 3, 1), 3600001);
    Registry r(f);
    // Row 0 in number order is Петров, 00002, the patient who has the examination.
    r->patients()->selectRow(0);
    f.desktop.queue(desktop::MessageButton::Yes);
    r->button("DELETE2")->click();
    ASSERT_FALSE(f.desktop.shown().empty());
    EXPECT_EQ(f.desktop.shown().back().text, "Вы действительно хотите удалить выделенную запись?");
    EXPECT_EQ(column(r->patients(), 1), QStringList{"Иванов"});
    // The patient's examination is gone from the inspections table too, not only from the list.
    EXPECT_FALSE(f.tables().inspections().fetch(exam).value().has_value());
}

TEST(Registry, RegisteredOrChangedPatientStaysSelectedAcrossOrders) {
    RegistryFixture f;
    f.addPatient("00001/07/П", "Яковлев");
    f.addPatient("00002/07/П", "Абрамов");
    Registry r(f);
    // Stands in for running a modal dialog: it fills the patient form and presses save, reporting
    // whether the dialog was accepted; any other dialog is left unaccepted.
    f.desktop.onExec = [](QDialog& d) {
        auto* form = qobject_cast<PatientForm*>(&d);
        if (!form) return false;
        form->text("FIRSTNAME")->setText("Медведев");
        form->date("BIRTHDAY")->setText("01.02.1990");
        form->button("save")->click();
        return accepted(d);
    };
    r->button("INSERT2")->click();
    // The new patient gets 00003/07/П, the next number, and so is first in number order, newest
    // first.
    EXPECT_EQ(column(r->patients(), 1), (QStringList{"Медведев", "Абрамов", "Яковлев"}));
    EXPECT_EQ(r->patients()->currentRow(), 0);
    EXPECT_EQ(r->currentPatient()->record.NUMBER, "00003/07/П");

    // The other order keeps him selected.
    r->selectTab(2);
    EXPECT_EQ(column(r->patients(), 1), (QStringList{"Абрамов", "Медведев", "Яковлев"}));
    // In surname order he moves to row 1, and the selection follows the record rather than staying
    // on row 0.
    EXPECT_EQ(r->patients()->currentRow(), 1);

    // Changing him re-reads the list and keeps him selected.
    f.desktop.onExec = [](QDialog& d) {
        auto* form = qobject_cast<PatientForm*>(&d);
        if (!form) return false;
        form->text("FIRSTNAME")->setText("Ярцев");
        form->button("save")->click();
        return accepted(d);
    };
    // The new name Ярцев sorts last, so the selection moves to row 2 after the re-read.
    r->button("CHANGE2")->click();
    EXPECT_EQ(column(r->patients(), 1), (QStringList{"Абрамов", "Яковлев", "Ярцев"}));
    EXPECT_EQ(r->patients()->currentRow(), 2);
}
