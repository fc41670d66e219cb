// What an operator meets in the registry's windows, with a second workstation on the same
// data folder: forms that showed one registration number both save, no connection keeps a
// read open while a window waits for the operator, the engine's texts go to the technical log
// and never into a message box, and the keyboard (first focus, Enter on a row, dates typed as
// digits, F1) works where the operator starts.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <fstream>

#include "desktop/log.h"
#include "dictionary/sqlite.h"  // the connection's handle, to look inside it
#include "korvan/registry/cities.h"
#include "korvan/registry/diagnosis_form.h"
#include "korvan/registry/patient_form.h"
#include "korvan/registry/persons_table.h"
#include "korvan/shell/browse.h"
#include "korvan/shell/fields.h"
#include "registry_fixture.h"

using namespace korvan;
using namespace korvan::registry;
using namespace korvan::registry::test;

namespace {

// Opens a second connection on the fixture's files, separate from f.tables(), as another
// workstation would. On failure it records a non-fatal failure and returns null, so each caller
// asserts on the result before using it.
std::unique_ptr<dictionary::Session> workstation(RegistryFixture& f) {
    auto s = dictionary::Session::open(f.paths());
    if (!s) {
        ADD_FAILURE() << s.error().message;
        return nullptr;
    }
    return std::move(*s);
}

// Entry points that open no real window. Recording an examination answers Cancelled. Viewing one
// appends the examination's row id to *viewed when a vector is given, then answers Cancelled.
// Dynamics and export do nothing. The keyboard tests read `viewed` to see which examination Enter
// opened.
shell::EntryPoints everyWindow(std::vector<dictionary::RowId>* viewed = nullptr) {
    shell::EntryPoints e;
    e.recordExamination = [](QWidget*, dictionary::Session&,
                             const dictionary::Stored<dictionary::PersonRecord>&) {
        return shell::Response::Cancelled;
    };
    e.viewExamination = [viewed](QWidget*, dictionary::Session&,
                                 const dictionary::Stored<dictionary::PersonRecord>&,
                                 dictionary::RowId exam) {
        if (viewed) viewed->push_back(exam);
        return shell::Response::Cancelled;
    };
    e.showDynamics = [](QWidget*, dictionary::Session&, const dictionary::PersonRecord&,
                        const dictionary::InspectionRecord&) {};
    e.exportIndices = [](QWidget*, dictionary::Session&, const dictionary::PersonRecord&,
                         const dictionary::InspectionRecord&) {};
    return e;
}

// The registry keeps a reference to its entry points: they outlive it in the test.
std::unique_ptr<PersonsTable> openRegistry(RegistryFixture& f, const shell::EntryPoints& entries) {
    // PersonsTable::open can return null, as it does on a missing data folder, so the window is
    // shown and activated only when it exists.
    std::unique_ptr<PersonsTable> r(PersonsTable::open(f.services, entries));
    if (r) showActive(r.get());
    return r;
}

// The form's FIRSTNAME field takes the surname, and the first name is always "Иван". Two calls
// therefore differ only by surname and birthday, which is what the duplicate name-and-birthday
// case relies on. The birthday goes in as dd.MM.yyyy text.
void fillIdentity(PatientForm& form, const QString& surname, const QString& birthday) {
    form.text("FIRSTNAME")->setText(surname);
    form.text("SECONDNAME")->setText(QStringLiteral("Иван"));
    form.date("BIRTHDAY")->setText(birthday);
}

// A log file of the test's own.
struct LogCapture {
    // `path` is declared before `log`, so it is set before `log(path)` runs. Swapping the two
    // members would hand the log an empty path.
    explicit LogCapture(RegistryFixture& f)
        : path(f.folder() / dictionary::settings::kLogFileName), log(path) {}
    std::string text() const {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path path;
    desktop::LogFile log;
};

}  // namespace

// Each form reads the next running number when it opens, so both show 00001/07/П. The second save
// still gets 00002/07/П and AN 2, because the number is drawn again when the row is stored.
TEST(TwoWorkstations, FormsThatShowedOneNumberBothSave) {
    RegistryFixture f;
    auto here = workstation(f);
    auto there = workstation(f);
    ASSERT_TRUE(here && there);
    PatientForm first(f.services, *here, shell::Request::Insert);
    PatientForm second(f.services, *there, shell::Request::Insert);
    ASSERT_EQ(first.text("NUMBER")->text(), "00001/07/П");
    ASSERT_EQ(second.text("NUMBER")->text(), "00001/07/П");
    fillIdentity(first, QStringLiteral("Петров"), QStringLiteral("01.01.1970"));
    fillIdentity(second, QStringLiteral("Сидоров"), QStringLiteral("02.02.1972"));
    first.button("save")->click();
    second.button("save")->click();
    ASSERT_EQ(first.result(), QDialog::Accepted);
    ASSERT_EQ(second.result(), QDialog::Accepted);
    // The streamed text is evaluated only when the expectation fails, and only then is shown()[0]
    // read, so it exists.
    EXPECT_TRUE(f.desktop.shown().empty()) << f.desktop.shown()[0].text.toStdString();
    const auto a = f.tables().persons().fetch(first.storedId()).value();
    const auto b = f.tables().persons().fetch(second.storedId()).value();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->record.NUMBER, "00001/07/П");
    EXPECT_EQ(b->record.NUMBER, "00002/07/П");
    EXPECT_EQ(b->record.AN, 2);

    // A form open while another workstation registers: "Платный" and "..." make the number
    // from the table as it is then.
    PatientForm third(f.services, *here, shell::Request::Insert);
    // Two patients are stored, so the new form shows running number 3.
    EXPECT_EQ(third.text("NUMBER")->text(), "00003/07/П");
    dictionary::PersonRecord other;
    other.NUMBER = "00003/07/П";
    other.FIRSTNAME = "Кузнецов";
    ASSERT_TRUE(there->persons().insert(other));
    // Unchecking "Платный" rebuilds the number from the table as it is now. The other workstation
    // has already taken 3, so the form shows 4 with the unpaid suffix Н.
    third.paidBox()->setChecked(false);
    EXPECT_EQ(third.text("NUMBER")->text(), "00004/07/Н");
    other.NUMBER = "00004/07/П";
    other.FIRSTNAME = "Смирнов";
    other.AN = 0;
    ASSERT_TRUE(there->persons().insert(other));
    // The number button asks the operator a question first, and the queued Yes answers it. The box
    // is still unchecked and the table now holds four rows, so the number becomes 00005/07/Н.
    f.desktop.queue(desktop::MessageButton::Yes);
    third.tool("numberButton")->click();
    EXPECT_EQ(third.text("NUMBER")->text(), "00005/07/Н");
}

TEST(TwoWorkstations, NoConnectionKeepsAReadOpenWhileTheOperatorThinks) {
    RegistryFixture f;
    f.writeCatalogue(smallCatalogue());
    {
        // The 300 rows are inserted in one transaction. The number is the running index padded to
        // five digits, so i = 7 gives "00007/07/П".
        auto tx = f.tables().begin();
        ASSERT_TRUE(tx);
        for (int i = 1; i <= 300; ++i) {
            f.addPatient(QStringLiteral("%1/07/П").arg(i, 5, 10, QLatin1Char('0')).toStdString(),
                         "Пациент" + std::to_string(i));
        }
        ASSERT_TRUE(tx->commit());
    }
    f.addExamination("00300/07/П", dictionary::dayNumber(2007, 3, 1), 3600001, "до нагрузки");
    f.addExamination("00300/07/П", dictionary::dayNumber(2007, 3, 2), 3600001, "после");
    dictionary::DiagnosisRecord d;
    d.NUMBER = "00300/07/П";
    d.DIAGNOSISCODE = "I10";
    ASSERT_TRUE(f.tables().diagnoses().insert(d));

    const shell::EntryPoints entries = everyWindow();
    auto registry = openRegistry(f, entries);
    ASSERT_TRUE(registry);
    // Scrolling to the bottom makes the list read all its pages, so a half-read paging statement
    // would show up below.
    registry->patients()->scrollToBottom();  // pages read as the list scrolls
    registry->patients()->selectRow(0);
    ASSERT_EQ(registry->comment()->toPlainText(), "после");
    const auto patient = registry->currentPatient();
    ASSERT_TRUE(patient);
    PatientForm form(f.services, registry->tables(), shell::Request::Change, patient->id);
    form.show();
    ASSERT_EQ(form.shownDiagnoses().size(), 1u);

    // The windows wait for the operator: their connection holds no transaction and no
    // statement half-read, so another workstation writes at once, without waiting.
    sqlite3* db = registry->tables().connection().handle();
    // A nonzero autocommit flag means no transaction is open on the registry's connection.
    EXPECT_NE(sqlite3_get_autocommit(db), 0);
    // Walks every prepared statement on the connection. A busy statement has been stepped but not
    // reset, which would hold a read lock while the window waits.
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st)) {
        EXPECT_FALSE(sqlite3_stmt_busy(st)) << sqlite3_sql(st);
    }
    auto other = workstation(f);
    ASSERT_TRUE(other);
    // With a zero busy timeout, the other workstation fails at once on a lock instead of waiting.
    // Any lock the registry holds therefore turns the insert and update below into failures.
    sqlite3_busy_timeout(other->connection().handle(), 0);
    dictionary::PersonRecord p;
    p.NUMBER = "00301/07/П";
    p.FIRSTNAME = "Новиков";
    EXPECT_TRUE(other->persons().insert(p));
    const auto exam = registry->currentExamination();
    ASSERT_TRUE(exam);
    // The examination the registry has selected is changed from the other connection while the
    // registry and the form stay open.
    auto stored = other->inspections().fetch(*exam).value();
    ASSERT_TRUE(stored);
    stored->record.COMMENT = "с другого места";
    EXPECT_TRUE(other->inspections().update(*exam, stored->record));
    form.reject();
}

TEST(OperatorMessages, EngineTextsGoToTheLogNotToTheOperator) {
    struct Case {
        const char* what;
        const char* logged;  // what the technical log has of the engine's text
    };
    const Case cases[] = {
        {"registry on a missing data folder", "NoSuchDir does not exist"},
        {"same name and birthday", "UNIQUE constraint failed: persons.firstname_key"},
        {"typed number taken", "UNIQUE constraint failed: persons.number_key"},
        {"photo that is a folder", "фото"},
        {"rhythm file that is a folder", "ритм"},
    };
    // Each case gets a fresh fixture and log file, so exactly one message box and the case's own
    // log text are checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegistryFixture f;
        LogCapture log(f);
        const std::string what = c.what;
        // The stored patient (Петров, Иван, born 1 January 1970, number 00001/07/П) is what the
        // duplicate cases collide with.
        f.addPatient("00001/07/П", "Петров", "Иван", "", dictionary::dayNumber(1970, 1, 1));
        if (what == "registry on a missing data folder") {
            // The work folder is pointed at a folder that does not exist, and the table paths are
            // rebuilt from it, so opening the registry must fail and return null.
            f.session.globals().folders.workDir = (f.folder() / "NoSuchDir").string();
            f.session.buildTablePaths();
            EXPECT_EQ(PersonsTable::open(f.services, shell::EntryPoints{}), nullptr);
        } else {
            PatientForm form(f.services, f.tables(), shell::Request::Insert);
            form.show();
            if (what == "same name and birthday") {
                fillIdentity(form, QStringLiteral("Петров"), QStringLiteral("01.01.1970"));
                form.button("save")->click();
            } else if (what == "typed number taken") {
                fillIdentity(form, QStringLiteral("Сидоров"), QStringLiteral("01.01.1970"));
                form.text("NUMBER")->setText(QStringLiteral("00001/07/П"));
                form.button("save")->click();
            } else {
                // The scripted file dialog answers with a path that is a folder, not a file, for
                // both the photo picker and the rhythm import.
                const bool photo = what == "photo that is a folder";
                const fs::path folder = f.folder() / (photo ? "фото" : "ритм");
                fs::create_directories(folder);
                f.desktop.openFileAnswers.push_back(QString::fromStdString(folder.string()));
                if (photo) {
                    form.choosePhoto();
                } else {
                    form.importRrFile();
                }
            }
            EXPECT_NE(form.result(), QDialog::Accepted);
        }
        ASSERT_EQ(f.desktop.shown().size(), 1u);
        // The operator's sentence is Russian only: no engine words, no table labels.
        const QString shown = f.desktop.shown()[0].text;
        // Any Latin letter in the shown text counts as engine or table wording leaking to the
        // operator.
        EXPECT_FALSE(shown.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
            << shown.toStdString();
        const std::string logged = log.text();
        EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        // MultilineOption lets ^ match at every line start. This checks that some log line begins
        // with a date, a time and "korvan.failure: ".
        EXPECT_TRUE(QString::fromStdString(logged).contains(QRegularExpression(
            QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d korvan\.failure: )"),
            QRegularExpression::MultilineOption)))
            << logged;
    }
}

TEST(Keyboard, WindowsOpenWithTheKeyboardWhereTheOperatorStarts) {
    RegistryFixture f;
    const dictionary::RowId id = f.addPatient("00001/07/П", "Петров");
    f.addCity("Омск", 73, 24, 54, 59);
    {
        const shell::EntryPoints entries = everyWindow();
        auto registry = openRegistry(f, entries);
        ASSERT_TRUE(registry);
        EXPECT_EQ(QApplication::focusWidget(), registry->patients());
    }
    // The same patient id is passed for Insert and Change. Both must start with the surname field
    // focused.
    for (const shell::Request request : {shell::Request::Insert, shell::Request::Change}) {
        PatientForm form(f.services, f.tables(), request, id);
        showActive(&form);
        EXPECT_EQ(QApplication::focusWidget(), form.text("FIRSTNAME"));
        form.reject();
    }
    {
        // The store callback returns a default Status, so the form can be shown without a patient
        // behind it.
        DiagnosisForm form(f.services, f.tables(), shell::Request::Insert, {},
                           [](const dictionary::DiagnosisRecord&) { return dictionary::Status{}; });
        showActive(&form);
        EXPECT_EQ(QApplication::focusWidget(), form.codeField());
        form.reject();
    }
    {
        CityListDialog cities(f.services, f.tables());
        showActive(&cities);
        EXPECT_EQ(QApplication::focusWidget(), cities.list());
        cities.reject();
    }
}

TEST(Keyboard, EnterOnARowDoesWhatADoubleClickDoes) {
    RegistryFixture f;
    f.writeCatalogue(smallCatalogue());
    f.addPatient("00001/07/П", "Петров");
    const dictionary::RowId exam =
        f.addExamination("00001/07/П", dictionary::dayNumber(2007, 3, 1), 3600001);
    dictionary::DiagnosisRecord d;
    d.NUMBER = "00001/07/П";
    d.DIAGNOSISCODE = "I10";
    ASSERT_TRUE(f.tables().diagnoses().insert(d));
    std::vector<dictionary::RowId> viewed;
    const shell::EntryPoints entries = everyWindow(&viewed);
    auto registry = openRegistry(f, entries);
    ASSERT_TRUE(registry);

    // Enter on the patient opens his form; in it, Enter on his diagnosis opens the diagnosis.
    QStringList opened;
    // Instead of running a dialog modally, the hook records its objectName. For the patient form
    // it also checks the number, switches to tab index 2, focuses the diagnosis list and presses
    // Enter there. That Enter opens the diagnosis form through the same hook, which is why two
    // names are expected.
    f.desktop.onExec = [&](QDialog& dialog) {
        opened << dialog.objectName();
        if (auto* form = qobject_cast<PatientForm*>(&dialog)) {
            EXPECT_EQ(form->text("NUMBER")->text(), "00001/07/П");
            form->tabs()->setCurrentIndex(2);
            showActive(form);
            form->diagnosisList()->setFocus();
            QTest::keyClick(form->diagnosisList(), Qt::Key_Return);
            form->reject();
        }
        return false;
    };
    registry->patients()->setFocus();
    QTest::keyClick(registry->patients(), Qt::Key_Return);
    EXPECT_EQ(opened, (QStringList{"UpdatePersons", "UpdateDiagnosis"}));
    // Enter on an examination views it.
    registry->examinations()->setFocus();
    // Keypad Enter is tested here, alongside Return above, so both keys must open the row.
    QTest::keyClick(registry->examinations(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(viewed, std::vector<dictionary::RowId>{exam});

    // Enter on a city chooses it.
    f.addCity("Омск", 73, 24, 54, 59);
    CityListDialog cities(f.services, f.tables());
    showActive(&cities);
    // The one city is the list's only row, so Enter on the list must accept the dialog.
    QTest::keyClick(cities.list(), Qt::Key_Return);
    EXPECT_EQ(cities.result(), QDialog::Accepted);
}

TEST(Keyboard, DateFieldTakesTheDigitsTypedWithoutPoints) {
    struct Case {
        const char* typed;
        const char* shown;  // after the field is left
        bool saved;
    };
    // Eight digits are reformatted when the field is left. Seven digits, or a day that does not
    // exist (31.02.1980), are kept as typed and refused on save.
    const Case cases[] = {
        {"15031980", "15.03.1980", true},
        {"15.03.1980", "15.03.1980", true},
        {"1503198", "1503198", false},
        {"31021980", "31021980", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        RegistryFixture f;
        PatientForm form(f.services, f.tables(), shell::Request::Insert);
        showActive(&form);
        form.text("FIRSTNAME")->setText(QStringLiteral("Петров"));
        shell::DateField* birthday = form.date("BIRTHDAY");
        birthday->setFocus();
        QTest::keyClicks(birthday, QString::fromLatin1(c.typed));
        EXPECT_EQ(birthday->text(), QString::fromLatin1(c.typed)) << "every digit is taken";
        // Moving focus away from the date field is what triggers its reformatting.
        form.text("SECONDNAME")->setFocus();
        EXPECT_EQ(birthday->text(), QString::fromLatin1(c.shown));
        form.button("save")->click();
        EXPECT_EQ(form.result() == QDialog::Accepted, c.saved);
        if (c.saved) {
            EXPECT_EQ(f.tables().persons().fetch(form.storedId()).value()->record.BIRTHDAY,
                      dictionary::dayNumber(1980, 3, 15));
        } else {
            ASSERT_EQ(f.desktop.shown().size(), 1u);
            // A refused date shows exactly one message box, with the form's own wording.
            EXPECT_EQ(f.desktop.shown()[0].text, "Неверная дата.");
        }
    }
}

TEST(Keyboard, F1OpensTheRegistrysHelpPages) {
    RegistryFixture f;
    f.writeCatalogue(smallCatalogue());
    f.addPatient("00001/07/П", "Петров");
    // HelpKey ties F1 to the recording help service. Each page it asks for is kept, in order, in
    // f.help.opened().
    desktop::HelpKey key(f.help, f.desktop);
    const shell::EntryPoints entries = everyWindow();
    auto registry = openRegistry(f, entries);
    ASSERT_TRUE(registry);
    QTest::keyClick(registry->patients(), Qt::Key_F1);
    {
        // The registry window is passed as the form's parent.
        PatientForm form(f.services, f.tables(), shell::Request::Insert, std::nullopt,
                         registry.get());
        showActive(&form);
        QTest::keyClick(form.text("FIRSTNAME"), Qt::Key_F1);
        form.reject();
    }
    {
        DiagnosisForm form(f.services, f.tables(), shell::Request::Insert, {},
                           [](const dictionary::DiagnosisRecord&) { return dictionary::Status{}; });
        showActive(&form);
        QTest::keyClick(form.codeField(), Qt::Key_F1);
        form.reject();
    }
    EXPECT_EQ(f.help.opened(), (QStringList{"registry.html", "patient.html", "diagnoses.html"}));
    // Each recorded page name must resolve to a valid URL among the help files in the source
    // tree's data/help folder.
    desktop::DesktopHelpService pages(QStringLiteral(KORVAN_SOURCE_DIR "/data/help"));
    for (const QString& page : f.help.opened())
        EXPECT_TRUE(pages.pageUrl(page).isValid()) << page.toStdString();
}
