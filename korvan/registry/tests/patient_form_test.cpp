// The patient form: registration number, saving with the synthesis values, the duplicate-name,
// blank-number and blank-card refusals, the photo, the diagnoses of a patient being registered, the
// RR-file import and the report programs.

#include "korvan/registry/patient_form.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "korvan/registry/diagnosis_form.h"
#include "korvan/registry/report_kind.h"
#include "korvan/shell/browse.h"
#include "korvan/shell/fields.h"
#include "korvan/shell/report_program.h"
#include "platform/lomtan.h"
#include "platform/testing/scratch_folder.h"
#include "platform/testing/search_paths.h"
#include "registry_fixture.h"

using namespace korvan;
using namespace korvan::registry;
using namespace korvan::registry::test;

namespace {

// Encodes a 24×32 picture of one colour in the given format and returns the encoded file bytes.
// The photo tests compare the stored PHOTO to these bytes exactly, so a red PNG and a blue BMP are
// two photos that cannot be mistaken for each other.
std::vector<std::uint8_t> pictureBytes(const QColor& colour, const char* format = "PNG") {
    // Format_RGB32 has no alpha, so pixelColor reads back exactly the fill colour, as the blue and
    // red checks expect.
    QImage image(24, 32, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    // The buffer writes into bytes, and the encoded picture is then copied out as unsigned bytes.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return {bytes.begin(), bytes.end()};
}

// Binary mode keeps the bytes as given. The RR files rely on this because their CR LF line ends
// must reach the importer unchanged.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Lets picture bytes from pictureBytes be written the same way as text.
void writeFile(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    writeFile(p, std::string(bytes.begin(), bytes.end()));
}

// Fills the identity of a new patient.
void typeIdentity(PatientForm& form, const QString& surname, const QString& name,
                  const QString& patronymic, const QString& birthday) {
    // Going by the assignments, FIRSTNAME takes the surname, SECONDNAME the given name and
    // LASTNAME the patronymic; the expectations elsewhere read the fields in the same way.
    form.text("FIRSTNAME")->setText(surname);
    form.text("SECONDNAME")->setText(name);
    form.text("LASTNAME")->setText(patronymic);
    // The birthday goes in as text in dd.MM.yyyy form, the same form the date fields show back.
    form.date("BIRTHDAY")->setText(birthday);
}

// Counts every stored person. Tests use it to prove that a refused save added no row, and that an
// accepted one added exactly one.
std::int64_t patientCount(RegistryFixture& f) {
    return f.tables().persons().count(dictionary::PersonOrder::ByName).value();
}

}  // namespace

// Four stored patients numbered 00001 to 00004 in year 07 make the proposed number 00005/07/П. The
// paid box switches only the final letter between П and Н, and the "..." button regenerates the
// number after asking.
TEST(PatientForm, NewPatientNumberFromRunningNumberYearAndPayment) {
    RegistryFixture f;
    for (int i = 1; i <= 4; ++i)
        f.addPatient("0000" + std::to_string(i) + "/07/П", "П" + std::to_string(i));
    // Today is set within 2007, so the year part of the expected numbers is 07, and the last
    // inspection date must default to 30.11.2007.
    f.desktop.todayValue = dictionary::dayNumber(2007, 11, 30);
    PatientForm form(f.services, f.tables(), shell::Request::Insert);
    ASSERT_TRUE(form.isOpen());
    EXPECT_EQ(form.windowTitle(), "Регистрация пациента");
    // Each step names an action that the loop applies, and the registration number expected after
    // it.
    struct Step {
        const char* action;
        const char* number;
    };
    const Step steps[] = {
        {"opened", "00005/07/П"},
        {"untick paid", "00005/07/Н"},
        {"tick paid", "00005/07/П"},
        {"typed over, '...' answered No", "12345"},
        {"'...' answered Yes", "00005/07/П"},
    };
    // The steps run on one form in order, so each number depends on the state left by the step
    // before: the typed 12345 is what the Yes answer replaces.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.action);
        const std::string a = s.action;
        if (a == "untick paid") form.paidBox()->setChecked(false);
        if (a == "tick paid") form.paidBox()->setChecked(true);
        // rfind with position 0 finds the text only at the start, so this is a prefix test on the
        // action label.
        if (a.rfind("typed over", 0) == 0) {
            form.text("NUMBER")->setText("12345");
            // The answer is queued before the click so that the question raised by the click gets
            // No, and the typed 12345 stays.
            f.desktop.queue(desktop::MessageButton::No);
            form.tool("numberButton")->click();
        }
        if (a.rfind("'...' answered Yes", 0) == 0) {
            // Yes regenerates the number. Because paid is ticked again, the result is 00005/07/П
            // rather than the Н variant.
            f.desktop.queue(desktop::MessageButton::Yes);
            form.tool("numberButton")->click();
            // back() is the latest message shown, which is the generate question raised by this
            // click.
            EXPECT_EQ(f.desktop.shown().back().text, "Сгенерировать регистрационный номер ?");
            EXPECT_EQ(f.desktop.shown().back().caption, "Дорсен");
        }
        EXPECT_EQ(form.text("NUMBER")->text(), QString::fromUtf8(s.number));
    }
    // A new patient's last inspection date starts at today's day number.
    EXPECT_EQ(form.date("LASTINSPECTIONDATE")->date(), dictionary::dayNumber(2007, 11, 30));
}

// Every field of the form, by its control: a stored patient's value shows in it, what it is set
// to marks the form changed (the registration number aside) and is stored in its own member.
// A field shown from or read into another member, or left out, fails here.
TEST(PatientForm, EveryFieldShowsItsMemberMarksTheFormChangedAndStoresWhatItHolds) {
    // Gives each member a value that no other member has, so a field shown from or stored into the
    // wrong member produces a mismatch here.
    RegistryFixture f;
    dictionary::PersonRecord a;
    a.NUMBER = "00007/07/П";
    a.FIRSTNAME = "Фамилия";
    a.SECONDNAME = "Имя";
    a.LASTNAME = "Отчество";
    // SEX 2 must show as the SEX2 option on and SEX1 off. In the same way, FACTORMODE 3 turns on
    // FACTORMODE3 only.
    a.SEX = 2;
    a.BIRTHDAY = dictionary::dayNumber(1980, 1, 2);
    a.BIRTHDHOUR = 3;
    a.BIRTHDMIN = 4;
    a.F00 = "Город";
    a.F01 = 5;
    a.F02 = 6;
    a.F03 = 7;
    a.F04 = 8;
    a.SERIEPASSPORT = "П1";
    a.NUMBERPASSPORT = "П2";
    a.MEMOPASSPORT = "Выдан";
    a.HOMEPHONE = "111";
    a.WORKPHONE = "222";
    a.FAX = "333";
    a.ADDRESS = "Адрес";
    a.SERIEINSURANCEPOLICY = "С1";
    a.NUMBERINSURANCEPOLICY = "С2";
    a.DATEINSURANCEPOLICY = dictionary::dayNumber(2001, 2, 3);
    a.INSURANCECOMPANY = "Страховщик";
    a.THEME = "Тема";
    a.GROUPNAME = "Группа";
    a.FACTOR = "Фактор";
    a.FACTORMODE = 3;
    a.RESERVE1 = "Р1";
    a.RESERVE2 = "Р2";
    a.RESERVE3 = "Р3";
    a.COMMENT = "Комментарий";
    a.LASTINSPECTIONDATE = dictionary::dayNumber(2005, 4, 5);
    // The stored row is what the Change form reads. On failure the error message is printed.
    auto id = f.tables().persons().insert(a);
    ASSERT_TRUE(id) << id.error().message;

    // Options show as booleans, numbers as integers, and dates as dd.MM.yyyy text. fieldValue and
    // setFieldValue work on these forms for every kind of control.
    struct Case {
        const char* control;
        QVariant shown;  // what the stored patient shows
        QVariant typed;  // what a new patient's form is given
    };
    const Case cases[] = {
        {"NUMBER", "00007/07/П", "12345/99/Х"},
        {"FIRSTNAME", "Фамилия", "Фамилия2"},
        {"SECONDNAME", "Имя", "Имя2"},
        {"LASTNAME", "Отчество", "Отчество2"},
        {"SEX1", false, false},
        {"SEX2", true, true},
        {"BIRTHDAY", "02.01.1980", "12.11.1981"},
        {"BIRTHDHOUR", 3, 13},
        {"BIRTHDMIN", 4, 14},
        {"F00", "Город", "Город2"},
        {"F01", 5, 15},
        {"F02", 6, 16},
        {"F03", 7, 17},
        {"F04", 8, 18},
        {"SERIEPASSPORT", "П1", "П11"},
        {"NUMBERPASSPORT", "П2", "П22"},
        {"MEMOPASSPORT", "Выдан", "Выдан2"},
        {"HOMEPHONE", "111", "1111"},
        {"WORKPHONE", "222", "2222"},
        {"FAX", "333", "3333"},
        {"ADDRESS", "Адрес", "Адрес2"},
        {"SERIEINSURANCEPOLICY", "С1", "С11"},
        {"NUMBERINSURANCEPOLICY", "С2", "С22"},
        {"DATEINSURANCEPOLICY", "03.02.2001", "13.12.2002"},
        {"INSURANCECOMPANY", "Страховщик", "Страховщ2"},
        {"THEME", "Тема", "Тема2"},
        {"GROUPNAME", "Группа", "Группа2"},
        {"FACTOR", "Фактор", "Фактор2"},
        {"FACTORMODE1", false, false},
        {"FACTORMODE2", false, true},
        {"FACTORMODE3", true, false},
        {"RESERVE1", "Р1", "Р11"},
        {"RESERVE2", "Р2", "Р22"},
        {"RESERVE3", "Р3", "Р33"},
        {"COMMENT", "Комментарий", "Комментарий2"},
        {"LASTINSPECTIONDATE", "05.04.2005", "15.06.2006"},
    };
    {
        // The Change form is scoped so that it is destroyed before the Insert form is built with
        // the same control names.
        PatientForm form(f.services, f.tables(), shell::Request::Change, *id);
        for (const Case& c : cases) {
            // Controls are found by object name. A field's control carries the field's name, and
            // each option of a choice carries the field name with the option number.
            const QWidget* w = form.findChild<QWidget*>(QString::fromLatin1(c.control));
            ASSERT_TRUE(w) << c.control;
            // fieldValue reads whatever kind of control it is given, so one comparison covers
            // lines, numbers, dates and options.
            const QVariant shown = shell::fieldValue(w);
            EXPECT_EQ(shown, c.shown) << c.control << " shows " << shown.toString().toStdString();
        }
        // Showing a stored patient must not mark the form changed, or closing it untouched would
        // ask the save question.
        EXPECT_FALSE(form.isDirty());
    }

    PatientForm form(f.services, f.tables(), shell::Request::Insert);
    for (const Case& c : cases) {
        QWidget* w = form.findChild<QWidget*>(QString::fromLatin1(c.control));
        // The lookup is still asserted for options that stay off, so a missing option control
        // fails even though nothing is typed into it.
        ASSERT_TRUE(w) << c.control;
        // An option that stays off changes nothing: it is set on by its neighbour's case.
        if (c.typed == QVariant(false)) continue;
        // The flag is cleared before each field so that the check after it measures that one field
        // alone.
        form.setDirty(false);
        ASSERT_TRUE(shell::setFieldValue(w, c.typed)) << c.control;
        // NUMBER is the only field whose setting leaves the form unchanged; every other field must
        // set the flag.
        EXPECT_EQ(form.isDirty(), std::string_view(c.control) != "NUMBER") << c.control;
    }
    form.button("save")->click();
    // On failure, the number of messages shown hints at which refusal stopped the save.
    ASSERT_EQ(form.result(), QDialog::Accepted) << f.desktop.shown().size();
    // storedId is the row the Insert form created, read back directly from the table.
    const auto stored = f.tables().persons().fetch(form.storedId()).value();
    ASSERT_TRUE(stored);
    const dictionary::PersonRecord& b = stored->record;
    EXPECT_EQ(b.NUMBER, "12345/99/Х");
    EXPECT_EQ(b.FIRSTNAME, "Фамилия2");
    EXPECT_EQ(b.SECONDNAME, "Имя2");
    EXPECT_EQ(b.LASTNAME, "Отчество2");
    // SEX2 set on is stored as 2. In the same way, FACTORMODE2 gives 2 below.
    EXPECT_EQ(b.SEX, 2);
    EXPECT_EQ(b.BIRTHDAY, dictionary::dayNumber(1981, 11, 12));
    EXPECT_EQ(b.BIRTHDHOUR, 13);
    EXPECT_EQ(b.BIRTHDMIN, 14);
    EXPECT_EQ(b.F00, "Город2");
    EXPECT_EQ(b.F01, 15);
    EXPECT_EQ(b.F02, 16);
    EXPECT_EQ(b.F03, 17);
    EXPECT_EQ(b.F04, 18);
    EXPECT_EQ(b.SERIEPASSPORT, "П11");
    EXPECT_EQ(b.NUMBERPASSPORT, "П22");
    EXPECT_EQ(b.MEMOPASSPORT, "Выдан2");
    EXPECT_EQ(b.HOMEPHONE, "1111");
    EXPECT_EQ(b.WORKPHONE, "2222");
    EXPECT_EQ(b.FAX, "3333");
    EXPECT_EQ(b.ADDRESS, "Адрес2");
    EXPECT_EQ(b.SERIEINSURANCEPOLICY, "С11");
    EXPECT_EQ(b.NUMBERINSURANCEPOLICY, "С22");
    EXPECT_EQ(b.DATEINSURANCEPOLICY, dictionary::dayNumber(2002, 12, 13));
    EXPECT_EQ(b.INSURANCECOMPANY, "Страховщ2");
    EXPECT_EQ(b.THEME, "Тема2");
    EXPECT_EQ(b.GROUPNAME, "Группа2");
    EXPECT_EQ(b.FACTOR, "Фактор2");
    EXPECT_EQ(b.FACTORMODE, 2);
    EXPECT_EQ(b.RESERVE1, "Р11");
    EXPECT_EQ(b.RESERVE2, "Р22");
    EXPECT_EQ(b.RESERVE3, "Р33");
    EXPECT_EQ(b.COMMENT, "Комментарий2");
    EXPECT_EQ(b.LASTINSPECTIONDATE, dictionary::dayNumber(2006, 6, 15));
}

// Every field of the form's table has its control on a tab once the form is built, in every
// mode. A field whose control is not there, or is not of its kind, is named; the form is not
// built without it, and the name is what the program says as it stops.
TEST(PatientForm, AFieldThatNoTabPlacesIsToldByName) {
    // The first loop checks the form as built in Insert, Change and View modes. The cases after it
    // remove one control each and expect that field to be reported.
    RegistryFixture f;
    const dictionary::RowId id = f.addPatient("00001/07/П", "Петров");
    for (const shell::Request request :
         {shell::Request::Insert, shell::Request::Change, shell::Request::View}) {
        PatientForm form(f.services, f.tables(), request, id);
        // An empty list means every field found a control of its own kind.
        EXPECT_EQ(unplacedFields(form), QStringList()) << int(request);
    }
    struct Case {
        const char* removed;  // the control taken away
        const char* named;
    };
    // Removing SEX1 reports SEX, but removing FACTORMODE2 reports nothing: a choice is recognised
    // by its first option, and FACTORMODE1 is still there.
    const Case cases[] = {
        {"FIRSTNAME", "FIRSTNAME"},        // a line
        {"BIRTHDAY", "BIRTHDAY"},          // a date
        {"F03", "F03"},                    // a number
        {"MEMOPASSPORT", "MEMOPASSPORT"},  // a memo
        {"RESERVE2", "RESERVE2"},          // a line with its pick list
        {"SEX1", "SEX"},                   // a choice without its first option
        {"FACTORMODE2", nullptr},          // a choice keeps its first option
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        // Each case builds a fresh form because the deleted control cannot be put back.
        PatientForm form(f.services, f.tables(), shell::Request::Change, id);
        QWidget* control = form.findChild<QWidget*>(QString::fromLatin1(c.removed));
        ASSERT_TRUE(control);
        // Deleting the child removes it from the form's tree, so findChild inside unplacedFields
        // no longer sees it.
        delete control;
        EXPECT_EQ(unplacedFields(form),
                  c.named ? QStringList{QString::fromLatin1(c.named)} : QStringList());
    }
    // A control of another kind under the field's name does not stand for it.
    PatientForm form(f.services, f.tables(), shell::Request::Change, id);
    // The line edit is renamed away, and a spin box takes the name FAX. A control of the wrong
    // kind under the right name must still leave FAX unplaced.
    form.text("FAX")->setObjectName(QStringLiteral("faxElsewhere"));
    (new QSpinBox(&form))->setObjectName(QStringLiteral("FAX"));
    EXPECT_EQ(unplacedFields(form), QStringList{QStringLiteral("FAX")});
    // EXPECT_DEATH runs the check in a child process and matches its dying output against the text
    // naming FAX.
    EXPECT_DEATH(requireEveryFieldPlaced(form), "place no control for its fields FAX");
}

// In Change mode the number, its generate button and the paid box are all disabled, so the
// registration number cannot change.
TEST(PatientForm, ChangingKeepsTheNumber) {
    RegistryFixture f;
    const dictionary::RowId id = f.addPatient("00003/06/Н", "Иванов");
    PatientForm form(f.services, f.tables(), shell::Request::Change, id);
    EXPECT_EQ(form.windowTitle(), "Пациент (просмотр)");
    EXPECT_EQ(form.text("NUMBER")->text(), "00003/06/Н");
    EXPECT_FALSE(form.text("NUMBER")->isEnabled());
    EXPECT_FALSE(form.tool("numberButton")->isEnabled());
    EXPECT_FALSE(form.paidBox()->isEnabled());
    // setChecked works on a disabled box, and the number stays 00003/06/Н. In Change mode the
    // number does not follow the paid box.
    form.paidBox()->setChecked(false);
    EXPECT_EQ(form.text("NUMBER")->text(), "00003/06/Н");
}

TEST(PatientForm, SavedPatientCarriesHisFieldsAndSynthesisValues) {
    RegistryFixture f;
    // The dictionary city carries 73, 24, 54 and 59. The same four values are typed into F01 to
    // F04 below and handed to the library.
    f.addCity("Омск", 73, 24, 54, 59);
    PatientForm form(f.services, f.tables(), shell::Request::Insert);
    // The trailing blanks in the surname and given name are dropped on saving, as the stored
    // values below show.
    typeIdentity(form, "Сидоров  ", "Петр ", "Ильич", "23.03.1978");
    form.setSex(2);
    form.number("BIRTHDHOUR")->setValue(6);
    form.number("BIRTHDMIN")->setValue(30);
    form.text("F00")->setText("Омск");
    form.number("F01")->setValue(73);
    form.number("F02")->setValue(24);
    form.number("F03")->setValue(54);
    form.number("F04")->setValue(59);
    form.text("THEME")->setText("Спорт");
    form.memo("COMMENT")->setPlainText("лыжи");
    form.button("save")->click();
    ASSERT_EQ(form.result(), QDialog::Accepted);

    const auto stored = f.tables().persons().fetch(form.storedId()).value();
    ASSERT_TRUE(stored);
    const dictionary::PersonRecord& p = stored->record;
    // The first patient in an empty table gets running number 00001, and AN holds the same 1.
    EXPECT_EQ(p.NUMBER, "00001/07/П");
    EXPECT_EQ(p.AN, 1);
    EXPECT_EQ(p.FIRSTNAME, "Сидоров");
    EXPECT_EQ(p.SECONDNAME, "Петр");
    EXPECT_EQ(p.LASTNAME, "Ильич");
    EXPECT_EQ(p.BIRTHDAY, dictionary::dayNumber(1978, 3, 23));
    EXPECT_EQ(p.SEX, 2);
    EXPECT_EQ(p.BIRTHDHOUR, 6);
    EXPECT_EQ(p.BIRTHDMIN, 30);
    EXPECT_EQ(p.F00, "Омск");
    EXPECT_EQ(p.F03, 54);
    EXPECT_EQ(p.THEME, "Спорт");
    EXPECT_EQ(p.COMMENT, "лыжи");
    // FACTORMODE 1 is the new form's default, since the test sets no option.
    EXPECT_EQ(p.FACTORMODE, 1);
    EXPECT_EQ(p.LASTINSPECTIONDATE, f.desktop.todayValue);
    // The synthesis library's values for exactly this birth.
    platform::lomtan::PassGroup pass{dictionary::dayNumber(1978, 3, 23), 2, 6, 30, 73, 24, 54, 59};
    const auto expected = platform::lomtan::compute(pass);
    ASSERT_TRUE(expected);
    EXPECT_EQ(p.LOMTANGROUP, *expected);
    // Checking against a default group makes sure the equality above did not hold only because
    // both sides were empty.
    EXPECT_NE(p.LOMTANGROUP, platform::lomtan::LomtanGroup{});
}

TEST(PatientForm, SynthesisFailureStoresZeros) {
    RegistryFixture f;
    // A stored patient with values, whose birth date is then cleared: the library fails.
    dictionary::PersonRecord p;
    p.NUMBER = "00001/07/П";
    p.FIRSTNAME = "Иванов";
    // One nonzero entry makes it visible whether the old group was overwritten with zeros or
    // merely kept.
    p.LOMTANGROUP.REZULT121[3] = 42;
    const dictionary::RowId id = f.tables().persons().insert(p).value();
    PatientForm form(f.services, f.tables(), shell::Request::Change, id);
    // Clearing the birth date is what makes the library's computation fail on save.
    form.date("BIRTHDAY")->setText("");
    form.button("save")->click();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    // The save still succeeds without any message; only the stored group shows the failure.
    EXPECT_TRUE(f.desktop.shown().empty()) << "no message for the library's failure";
    EXPECT_EQ(f.tables().persons().fetch(id).value()->record.LOMTANGROUP,
              platform::lomtan::LomtanGroup{});
}

TEST(PatientForm, DuplicateNameKeepsTheFormOpenWithTheMessage) {
    RegistryFixture f;
    f.addPatient("00001/07/П", "Иванов", "Иван", "Иванович", dictionary::dayNumber(1960, 1, 2));
    PatientForm form(f.services, f.tables(), shell::Request::Insert);
    form.show();
    // Surname and given name differ from the stored patient only in letter case, and the duplicate
    // is still found.
    typeIdentity(form, "ИВАНОВ", "иван", "Иванович", "02.01.1960");
    form.button("save")->click();
    // The refusal leaves the form open and not accepted, so the operator can correct the card.
    EXPECT_TRUE(form.isVisible());
    EXPECT_NE(form.result(), QDialog::Accepted);
    ASSERT_EQ(f.desktop.shown().size(), 1u);
    EXPECT_TRUE(f.desktop.shown()[0].text.startsWith(
        "Пациент с такими фамилией, именем, отчеством и датой рождения уже зарегистрирован."))
        << f.desktop.shown()[0].text.toStdString();
    EXPECT_EQ(patientCount(f), 1);
    // Another birth date is another patient.
    form.date("BIRTHDAY")->setText("03.01.1960");
    form.button("save")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(patientCount(f), 2);
}

TEST(PatientForm, BlankOrTakenNumberOrBadDateIsNotStored) {
    struct Case {
        const char* what;
        const char* number;
        const char* birthday;
        const char* message;
    };
    // A number made only of blanks counts as blank. "00009/07/п" collides with the stored
    // "00009/07/П" despite the letter case. 31.02 and "01.02" are both refused as dates.
    const Case cases[] = {
        {"blank number", "", "01.01.1980", "Не указан регистрационный номер пациента."},
        {"number of blanks", "    ", "01.01.1980", "Не указан регистрационный номер пациента."},
        {"number taken, other letter case", "00009/07/п", "01.01.1980",
         "Пациент с таким регистрационным номером уже зарегистрирован."},
        {"31 February", "00001/07/П", "31.02.1980", "Неверная дата."},
        {"partial date", "00001/07/П", "01.02", "Неверная дата."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh fixture, so the only row present is the taken number
        // 00009/07/П.
        RegistryFixture f;
        dictionary::PersonRecord taken;
        taken.NUMBER = "00009/07/П";
        taken.FIRSTNAME = "Петров";
        taken.AN = 9;
        ASSERT_TRUE(f.tables().persons().insert(taken));
        PatientForm form(f.services, f.tables(), shell::Request::Insert);
        form.show();
        // The patronymic is left empty so the refusal comes from the number or date, not from
        // missing names.
        typeIdentity(form, "Иванов", "Иван", "", QString::fromUtf8(c.birthday));
        form.text("NUMBER")->setText(QString::fromUtf8(c.number));
        form.button("save")->click();
        EXPECT_TRUE(form.isVisible());
        ASSERT_EQ(f.desktop.shown().size(), 1u);
        EXPECT_TRUE(f.desktop.shown()[0].text.startsWith(QString::fromUtf8(c.message)))
            << f.desktop.shown()[0].text.toStdString();
        // The count stays 1: only the pre-stored patient.
        EXPECT_EQ(patientCount(f), 1);
    }
}

TEST(PatientForm, ACardWithoutAnyNameOrBirthdayIsNotStored) {
    const QString refusal =
        QStringLiteral("Укажите фамилию, имя, отчество или дату рождения пациента.");
    // The untouched card of a new patient, Enter pressed where the form opens.
    {
        RegistryFixture f;
        PatientForm form(f.services, f.tables(), shell::Request::Insert);
        // showActive makes the form the active window, so focusWidget is real and the Return key
        // goes where the operator's would.
        showActive(&form);
        // The key goes to the focused control, or to the form itself if nothing has focus yet, and
        // it must lead to the same refusal as the save button.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form,
                        Qt::Key_Return);
        EXPECT_TRUE(form.isVisible());
        EXPECT_NE(form.result(), QDialog::Accepted);
        ASSERT_EQ(f.desktop.shown().size(), 1u);
        EXPECT_EQ(f.desktop.shown()[0].text, refusal);
        EXPECT_EQ(f.desktop.shown()[0].icon, desktop::MessageIcon::Exclamation);
        // After the refusal, focus is on the surname field, the first of the fields the operator
        // must fill.
        EXPECT_EQ(QApplication::focusWidget(), form.text("FIRSTNAME"));
        EXPECT_EQ(patientCount(f), 0);
    }
    struct Case {
        const char* what;
        const char* surname;
        const char* name;
        const char* patronymic;
        const char* birthday;
        bool stored;
    };
    // Any one of surname, given name, patronymic or birthday is enough to store the card. Names
    // made of blanks count as empty.
    const Case cases[] = {
        {"names of blanks only", "   ", " ", "  ", "", false},
        {"a surname alone", "Иванов", "", "", "", true},
        {"a given name alone", "", "Иван", "", "", true},
        {"a patronymic alone", "", "", "Иванович", "", true},
        {"a birthday alone", "", "", "", "02.01.1960", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegistryFixture f;
        PatientForm form(f.services, f.tables(), shell::Request::Insert);
        form.show();
        // The form is moved to another tab first, so the refusal visibly brings the names' tab,
        // index 0, back.
        form.tabs()->setCurrentIndex(3);
        typeIdentity(form, QString::fromUtf8(c.surname), QString::fromUtf8(c.name),
                     QString::fromUtf8(c.patronymic), QString::fromUtf8(c.birthday));
        form.button("save")->click();
        EXPECT_EQ(form.result() == QDialog::Accepted, c.stored);
        EXPECT_EQ(patientCount(f), c.stored ? 1 : 0);
        if (c.stored) {
            // gtest streams the message only when the check fails, so index 0 is read only when
            // the list is not empty.
            EXPECT_TRUE(f.messageTexts().empty()) << f.messageTexts()[0].toStdString();
        } else {
            // Exactly one refusal text, shown once.
            EXPECT_EQ(f.messageTexts(), std::vector<QString>{refusal}) << "one line, once";
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.tabs()->currentIndex(), 0) << "the names are shown";
        }
    }
    // A stored patient whose names and birthday are all cleared keeps them.
    {
        // A stored named patient cleared to nothing is refused, and the table keeps the old
        // surname.
        RegistryFixture f;
        const dictionary::RowId id = f.addPatient("00001/07/П", "Иванов");
        PatientForm form(f.services, f.tables(), shell::Request::Change, id);
        form.show();
        typeIdentity(form, "", "", "", "");
        form.button("save")->click();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(f.messageTexts(), std::vector<QString>{refusal});
        const auto stored = f.tables().persons().fetch(id).value();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->record.FIRSTNAME, "Иванов");
    }
}

// The refusal of a card without names and birthday keeps new patients from being nobody and a
// named patient from being cleared to nobody; a stored card that had no name and no birthday
// already (an older table's, or one a calling program shares) takes any other change. What the
// table holds afterwards is read back from it.
TEST(PatientForm, ACardStoredWithoutNamesTakesItsOtherChanges) {
    const QString refusal =
        QStringLiteral("Укажите фамилию, имя, отчество или дату рождения пациента.");
    const QString question = QStringLiteral("Вы хотите сохранить изменения в этой записи?");
    // The three edits are a new photo, a comment, and clearing every name and the birthday. edited
    // turns each into a label for the trace.
    enum class Edit { Photo, Comment, ClearNames };
    const auto edited = [](Edit e) {
        return e == Edit::Photo ? "a new photo" : e == Edit::Comment ? "a comment" : "no names";
    };
    struct Case {
        shell::Request request;
        bool named;  // the card, stored or typed, has a surname and a birthday
        Edit edit;
        bool stored;
    };
    using R = shell::Request;
    // Insert saves only a named card that keeps its names. Change of a named card refuses only
    // ClearNames. A stored nameless card takes every edit, ClearNames included.
    const Case cases[] = {
        {R::Insert, true, Edit::Photo, true},       {R::Insert, true, Edit::Comment, true},
        {R::Insert, true, Edit::ClearNames, false}, {R::Insert, false, Edit::Photo, false},
        {R::Insert, false, Edit::Comment, false},   {R::Insert, false, Edit::ClearNames, false},
        {R::Change, true, Edit::Photo, true},       {R::Change, true, Edit::Comment, true},
        {R::Change, true, Edit::ClearNames, false}, {R::Change, false, Edit::Photo, true},
        {R::Change, false, Edit::Comment, true},    {R::Change, false, Edit::ClearNames, true},
    };
    // The stored photo is a red PNG and the offered file a blue BMP, so the read-back photo shows
    // which one the table holds.
    const auto red = pictureBytes(Qt::red);
    const auto blue = pictureBytes(Qt::blue, "BMP");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.request == R::Insert ? "insert" : "change") << ", "
                     << (c.named ? "named" : "nameless") << ", " << edited(c.edit));
        RegistryFixture f;
        writeFile(f.folder() / "blue.bmp", blue);
        dictionary::PersonRecord before;
        before.NUMBER = "00001/07/П";
        if (c.named) {
            before.FIRSTNAME = "Иванов";
            before.BIRTHDAY = dictionary::dayNumber(1960, 1, 2);
        }
        before.COMMENT = "Прежний";
        before.PHOTO = red;
        // Only Change has a stored row. Insert passes an empty id.
        std::optional<dictionary::RowId> id;
        if (c.request == R::Change) {
            dictionary::PersonRecord stored = before;
            id = f.tables().persons().insert(stored).value();
        }
        PatientForm form(f.services, f.tables(), c.request, id);
        form.show();
        // A named Insert card has no stored values, so the surname and birthday are typed instead.
        if (c.request == R::Insert && c.named) {
            typeIdentity(form, "Иванов", "", "", "02.01.1960");
        }
        switch (c.edit) {
            case Edit::Photo:
                // The answer is queued before choosePhoto so the file dialog it opens returns the
                // blue picture.
                f.desktop.openFileAnswers.push_back(
                    QString::fromStdString((f.folder() / "blue.bmp").string()));
                form.choosePhoto();
                break;
            case Edit::Comment:
                form.memo("COMMENT")->setPlainText(QStringLiteral("Аллергия"));
                break;
            case Edit::ClearNames:
                typeIdentity(form, "", "", "", "");
                break;
        }
        form.button("save")->click();

        EXPECT_EQ(form.result() == QDialog::Accepted, c.stored);
        EXPECT_EQ(form.isVisible(), !c.stored);
        // A stored case shows no message at all. A refused one shows exactly the refusal.
        EXPECT_EQ(f.messageTexts(), c.stored ? std::vector<QString>{} : std::vector{refusal});
        if (c.request == R::Insert) {
            EXPECT_EQ(patientCount(f), c.stored ? 1 : 0);
            // A refused Insert stored no row, so there is nothing to read back.
            if (!c.stored) continue;
        }
        // The first value() unwraps the table call and the second the optional row; the row must
        // exist in every case reaching here.
        const auto after =
            f.tables().persons().fetch(id ? *id : form.storedId()).value().value().record;
        switch (c.edit) {
            case Edit::Photo:
                // A stored change holds the blue bytes. A refused one would still hold the red
                // bytes inserted before.
                EXPECT_EQ(after.PHOTO, std::optional(c.stored ? blue : red));
                break;
            case Edit::Comment:
                EXPECT_EQ(after.COMMENT, c.stored ? "Аллергия" : "Прежний");
                break;
            case Edit::ClearNames:
                EXPECT_EQ(after.FIRSTNAME, before.FIRSTNAME);
                EXPECT_EQ(after.BIRTHDAY, before.BIRTHDAY);
                break;
        }
    }

    // The same asked on closing: "Да" stores the nameless card's change and closes the form,
    // and still refuses to clear a named one.
    struct Closing {
        bool named;
        Edit edit;
        bool stored;
    };
    const Closing closings[] = {
        {false, Edit::Photo, true},
        {false, Edit::Comment, true},
        {true, Edit::ClearNames, false},
    };
    for (const Closing& c : closings) {
        SCOPED_TRACE(::testing::Message()
                     << (c.named ? "named" : "nameless") << ", " << edited(c.edit));
        RegistryFixture f;
        writeFile(f.folder() / "blue.bmp", blue);
        dictionary::PersonRecord p;
        p.NUMBER = "00001/07/П";
        if (c.named) p.FIRSTNAME = "Иванов";
        const dictionary::RowId id = f.tables().persons().insert(p).value();
        PatientForm form(f.services, f.tables(), R::Change, id);
        form.show();
        if (c.edit == Edit::Photo) {
            f.desktop.openFileAnswers.push_back(
                QString::fromStdString((f.folder() / "blue.bmp").string()));
            form.choosePhoto();
        } else if (c.edit == Edit::Comment) {
            form.memo("COMMENT")->setPlainText(QStringLiteral("Аллергия"));
        } else {
            typeIdentity(form, "", "", "", "");
        }
        // Yes is queued for the save question raised by the cancel click.
        f.desktop.queue(desktop::MessageButton::Yes);
        form.button("cancel")->click();
        EXPECT_EQ(form.isVisible(), !c.stored);
        // A refused closing shows two messages in order: the question first, then the refusal.
        const std::vector<QString> read =
            c.stored ? std::vector{question} : std::vector{question, refusal};
        EXPECT_EQ(f.messageTexts(), read);
        const auto after = f.tables().persons().fetch(id).value().value().record;
        if (c.edit == Edit::Photo) {
            EXPECT_EQ(after.PHOTO, std::optional(blue));
        } else if (c.edit == Edit::Comment) {
            EXPECT_EQ(after.COMMENT, "Аллергия");
        } else {
            EXPECT_EQ(after.FIRSTNAME, "Иванов");
        }
        // A form left open is closed with No queued for the question, so nothing more is stored.
        if (form.isVisible()) {
            f.desktop.queue(desktop::MessageButton::No);
            form.reject();
        }
    }
}

TEST(PatientForm, PhotoOnlyChangeIsSaved) {
    RegistryFixture f;
    dictionary::PersonRecord p;
    p.NUMBER = "00001/07/П";
    p.FIRSTNAME = "Иванов";
    p.PHOTO = pictureBytes(Qt::red);
    const dictionary::RowId id = f.tables().persons().insert(p).value();
    const auto blue = pictureBytes(Qt::blue, "BMP");
    writeFile(f.folder() / "blue.bmp", blue);

    PatientForm form(f.services, f.tables(), shell::Request::Change, id);
    // The stored photo is shown on opening, and showing it does not count as a change.
    EXPECT_TRUE(form.photoPanel()->imageShown());
    EXPECT_FALSE(form.isDirty());
    f.desktop.openFileAnswers.push_back(QString::fromStdString((f.folder() / "blue.bmp").string()));
    // A left click on the photo panel opens the file dialog and takes the queued answer.
    QTest::mouseClick(form.photoPanel(), Qt::LeftButton);
    ASSERT_EQ(f.desktop.openFileCalls.size(), 1u);
    EXPECT_EQ(f.desktop.openFileCalls[0].title, "Выберите файл");
    EXPECT_TRUE(form.photoChanged());
    // The panel shows the new picture at once, before anything is saved.
    EXPECT_EQ(form.photoPanel()->picture().pixelColor(5, 5), QColor(Qt::blue));
    form.button("save")->click();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    // The stored photo is the file's BMP bytes exactly, not the picture converted to another
    // format.
    EXPECT_EQ(f.tables().persons().fetch(id).value()->record.PHOTO, std::optional(blue));

    // Saving again without touching the photo keeps it.
    PatientForm again(f.services, f.tables(), shell::Request::Change, id);
    again.text("FIRSTNAME")->setText("Иванова");
    again.button("save")->click();
    EXPECT_EQ(f.tables().persons().fetch(id).value()->record.PHOTO, std::optional(blue));
}

TEST(PatientForm, DeletedPhotoAsksOnClosingAndNoKeepsTheOldOne) {
    RegistryFixture f;
    dictionary::PersonRecord p;
    p.NUMBER = "00001/07/П";
    p.FIRSTNAME = "Иванов";
    p.PHOTO = pictureBytes(Qt::red);
    const dictionary::RowId id = f.tables().persons().insert(p).value();
    PatientForm form(f.services, f.tables(), shell::Request::Change, id);
    form.show();

    // The menu of a right click: with a photo every item works.
    std::unique_ptr<QMenu> menu(form.photoMenu());
    QStringList items;
    // Each item's text gets " (off)" when it is disabled, so one list compares both labels and
    // states.
    for (QAction* a : menu->actions()) items << a->text() + (a->isEnabled() ? "" : " (off)");
    EXPECT_EQ(items, (QStringList{"Изменить", "Удалить", "Копировать"}));
    // Items are taken by position: index 2 is Копировать, which puts the red picture on the
    // clipboard.
    menu->actions()[2]->trigger();
    EXPECT_EQ(QApplication::clipboard()->image().pixelColor(3, 3), QColor(Qt::red));
    // Index 1 is Удалить; the panel then shows no picture.
    menu->actions()[1]->trigger();
    EXPECT_FALSE(form.photoPanel()->imageShown());
    // With no photo, the first item reads Добавить, and delete and copy are disabled.
    std::unique_ptr<QMenu> empty(form.photoMenu());
    items.clear();
    for (QAction* a : empty->actions()) items << a->text() + (a->isEnabled() ? "" : " (off)");
    EXPECT_EQ(items, (QStringList{"Добавить", "Удалить (off)", "Копировать (off)"}));

    // Cancel on the save question keeps the form open with the deletion unsaved.
    f.desktop.queue(desktop::MessageButton::Cancel);
    form.button("cancel")->click();
    EXPECT_TRUE(form.isVisible()) << "Cancel keeps the form";
    // No closes without saving. The two questions make two messages, and the stored photo is still
    // the red one.
    f.desktop.queue(desktop::MessageButton::No);
    form.button("cancel")->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(f.desktop.shown().size(), 2u);
    EXPECT_EQ(f.tables().persons().fetch(id).value()->record.PHOTO, p.PHOTO);
}

// Asked on closing whether to save, "Отмена" keeps the form and takes the operator back to its
// first field, wherever he was: the registration number of a new patient, the surname when the
// number is fixed.
TEST(PatientForm, CancelOnTheSaveQuestionReturnsToTheFirstField) {
    RegistryFixture f;
    const dictionary::RowId id = f.addPatient("00001/07/П", "Петров");
    // The same id is passed in both modes, yet the Insert form still puts focus on NUMBER, as the
    // check below expects.
    for (const shell::Request request : {shell::Request::Insert, shell::Request::Change}) {
        SCOPED_TRACE(int(request));
        // The messages are cleared so that shown() holds only this iteration's question.
        f.desktop.clear();
        PatientForm form(f.services, f.tables(), request, id);
        showActive(&form);
        // Starting on the last tab with focus in the comment makes the return to tab 0 and the
        // first field observable.
        form.tabs()->setCurrentIndex(form.tabs()->count() - 1);
        form.memo("COMMENT")->setFocus();
        form.memo("COMMENT")->insertPlainText(QStringLiteral("Аллергия"));
        ASSERT_EQ(QApplication::focusWidget(), form.memo("COMMENT"));
        f.desktop.queue(desktop::MessageButton::Cancel);
        // A real mouse click goes through the button's signals, as the operator's would.
        QTest::mouseClick(form.button("cancel"), Qt::LeftButton);
        ASSERT_EQ(f.desktop.shown().size(), 1u);
        EXPECT_EQ(f.desktop.shown()[0].caption, "Запись была изменена");
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.tabs()->currentIndex(), 0);
        // A new patient's first field is the editable number. With the number fixed in Change
        // mode, it is the surname.
        QLineEdit* first = form.text(request == shell::Request::Insert ? "NUMBER" : "FIRSTNAME");
        EXPECT_EQ(QApplication::focusWidget(), first);
        EXPECT_EQ(form.memo("COMMENT")->toPlainText(), "Аллергия") << "the edits are kept";
        f.desktop.queue(desktop::MessageButton::No);
        // No is queued so reject closes the form without saving before the next mode's form is
        // built.
        form.reject();
    }
}

// A file with a picture extension but text content is refused. The message names the file, and no
// photo is taken.
TEST(PatientForm, NotAPictureIsRefused) {
    RegistryFixture f;
    PatientForm form(f.services, f.tables(), shell::Request::Insert);
    writeFile(f.folder() / "notes.bmp", std::string("not a picture"));
    f.desktop.openFileAnswers.push_back(
        QString::fromStdString((f.folder() / "notes.bmp").string()));
    form.choosePhoto();
    EXPECT_FALSE(form.photoChanged());
    EXPECT_TRUE(form.photo().empty());
    ASSERT_EQ(f.desktop.shown().size(), 1u);
    EXPECT_EQ(f.desktop.shown()[0].text, "Файл «notes.bmp» не является рисунком.");
}

namespace {

// A diagnosis form run from the patient form: types the code and saves.
std::function<bool(QDialog&)> diagnosisWithCode(const QString& code, std::int32_t date) {
    // Serves as the onExec handler for any dialog. Only a DiagnosisForm is filled; any other
    // dialog is answered false. The code and date are captured by value because the handler runs
    // after this function returns.
    return [code, date](QDialog& d) {
        auto* form = qobject_cast<DiagnosisForm*>(&d);
        if (!form) return false;
        form->codeField()->setText(code);
        form->firstDateField()->setDate(date);
        form->accept();
        return accepted(d);
    };
}

}  // namespace

TEST(PatientForm, DiagnosesOfACancelledRegistrationAreNotLeftBehind) {
    RegistryFixture f;
    // The catalogue must hold the codes used, or the diagnosis form could not accept them.
    f.writeCatalogue(smallCatalogue());
    {
        PatientForm form(f.services, f.tables(), shell::Request::Insert);
        form.show();
        typeIdentity(form, "Иванов", "Иван", "", "01.01.1980");
        f.desktop.onExec = diagnosisWithCode("I10", dictionary::dayNumber(2007, 1, 5));
        // The add button runs the diagnosis form, which is answered by onExec.
        form.button("diagnosisAdd")->click();
        ASSERT_EQ(form.shownDiagnoses().size(), 1u);
        EXPECT_EQ(form.shownDiagnoses()[0].record.DIAGNOSISCODE, "I10");
        // Until the patient is saved, the diagnosis lives only in the form's list.
        EXPECT_TRUE(f.tables().diagnoses().ofPatient("00001/07/П").value().empty())
            << "nothing is stored before the patient is";
        // No to the save question discards the card together with its pending diagnosis.
        f.desktop.queue(desktop::MessageButton::No);
        form.button("cancel")->click();
        EXPECT_FALSE(form.isVisible());
    }
    // The next patient gets the same number and starts without diagnoses.
    PatientForm next(f.services, f.tables(), shell::Request::Insert);
    // Nothing was stored, so the running number is not used up and 00001/07/П is proposed again.
    EXPECT_EQ(next.text("NUMBER")->text(), "00001/07/П");
    EXPECT_TRUE(next.shownDiagnoses().empty());
    EXPECT_TRUE(f.tables().diagnoses().ofPatient("00001/07/П").value().empty());
}

TEST(PatientForm, DiagnosesOfASavedRegistrationFollowItsFinalNumber) {
    RegistryFixture f;
    f.writeCatalogue(smallCatalogue());
    PatientForm form(f.services, f.tables(), shell::Request::Insert);
    typeIdentity(form, "Иванов", "Иван", "", "01.01.1980");
    f.desktop.onExec = diagnosisWithCode("I10", dictionary::dayNumber(2007, 1, 5));
    form.addDiagnosis();
    // The lower-case code is stored upper-cased as A00.0. Its first date, 05.02.2007, is later
    // than I10's 05.01.2007, so it is listed first.
    f.desktop.onExec = diagnosisWithCode("a00.0", dictionary::dayNumber(2007, 2, 5));
    form.addDiagnosis();
    EXPECT_EQ(form.shownDiagnoses()[0].record.DIAGNOSISCODE, "A00.0") << "newest first";
    // Unticking paid turns the number into 00001/07/Н after both diagnoses were added, and they
    // must be stored under that final number.
    form.paidBox()->setChecked(false);  // the number changes after the diagnoses were added
    form.button("save")->click();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    const auto stored = f.tables().diagnoses().ofPatient("00001/07/Н").value();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].record.DIAGNOSISCODE, "A00.0");
    EXPECT_EQ(stored[1].record.DIAGNOSISCODE, "I10");
    // Nothing is left under the number proposed when the diagnoses were added.
    EXPECT_TRUE(f.tables().diagnoses().ofPatient("00001/07/П").value().empty());
}

TEST(PatientForm, DiagnosisTabOfAStoredPatient) {
    RegistryFixture f;
    f.writeCatalogue(smallCatalogue());
    const dictionary::RowId id = f.addPatient("00002/07/П", "Иванов");
    f.addPatient("00003/07/П", "Петров");
    // Two diagnoses belong to 00002/07/П and one to another patient, which must not appear on this
    // patient's tab.
    for (const auto& [number, code, date] :
         {std::tuple{"00002/07/П", "I10", dictionary::dayNumber(2006, 5, 1)},
          std::tuple{"00003/07/П", "I20", dictionary::dayNumber(2007, 1, 1)},
          std::tuple{"00002/07/П", "A01.0", dictionary::dayNumber(2007, 2, 1)}}) {
        dictionary::DiagnosisRecord d;
        d.NUMBER = number;
        d.DIAGNOSISCODE = code;
        d.FIRSTDATE = date;
        ASSERT_TRUE(f.tables().diagnoses().insert(d));
    }
    PatientForm form(f.services, f.tables(), shell::Request::Change, id);
    ASSERT_EQ(form.shownDiagnoses().size(), 2u);
    // Newest first: A01.0 of 01.02.2007 comes before I10 of 01.05.2006.
    EXPECT_EQ(form.shownDiagnoses()[0].record.DIAGNOSISCODE, "A01.0");
    EXPECT_EQ(form.shownDiagnoses()[1].record.DIAGNOSISCODE, "I10");
    // Added at once for a stored patient; deleted after the confirmation.
    f.desktop.onExec = diagnosisWithCode("i11.0", dictionary::dayNumber(2007, 3, 1));
    form.addDiagnosis();
    EXPECT_EQ(f.tables().diagnoses().ofPatient("00002/07/П").value()[0].record.DIAGNOSISCODE,
              "I11.0");
    // The list now reads I11.0, A01.0, I10, so row 2 is I10. After Yes to the confirmation, I11.0
    // and A01.0 remain in that order.
    form.diagnosisList()->selectRow(2);
    f.desktop.queue(desktop::MessageButton::Yes);
    form.deleteDiagnosis();
    const auto left = f.tables().diagnoses().ofPatient("00002/07/П").value();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[1].record.DIAGNOSISCODE, "A01.0");
}

namespace {

// An RR-interval file as the results window writes it (Windows-1251, CR LF).
std::string rrFile(const std::string& sex, const std::string& city,
                   const std::string& birthday = "65000") {
    // "Кузнецова", "Анна", "Сергеевна" in Windows-1251.
    return "00007/07/\xCF  \r\n\xCA\xF3\xE7\xED\xE5\xF6\xEE\xE2\xE0\r\n\xC0\xED\xED\xE0\r\n"
           "\xD1\xE5\xF0\xE3\xE5\xE5\xE2\xED\xE0\r\n" +
           birthday + "\r\n" + sex + "\r\n5\r\n10\r\n" + city +
           "\r\n80000\r\n3600001\r\nN_RR=0\r\nN_RR_M=0\r\nN_RR_V=0\r\n";
}

}  // namespace

TEST(PatientForm, RrFileImportFillsTheNewPatient) {
    struct Case {
        const char* what;
        // An empty file string means the file is not written, so opening it fails.
        std::string file;  // empty: no such file
        bool imported;
        const char* message;
        const char* city;
        int latitude;
    };
    // A failed import changes nothing: the fields keep the typed Минск and 53. A successful one
    // fills them from the file, and with a city missing from the dictionary both the city and the
    // latitude end up empty and zero.
    const Case cases[] = {
        {"known city", rrFile("2", "\xCE\xEC\xF1\xEA"), true, "Импорт файла успешно завершен.",
         "Омск", 54},
        {"unknown city", rrFile("2", "\xD2\xE0\xF0\xE0"), true, "Импорт файла успешно завершен.",
         "", 0},
        {"sex 7", rrFile("7", "\xCE\xEC\xF1\xEA"), false,
         "Строка 6 файла «rr.txt» («7») не указывает пол (1 - мужской, 2 - женский).\n"
         "Импорт файла не выполнен.",
         "Минск", 53},
        {"birthday text", rrFile("2", "\xCE\xEC\xF1\xEA", "1978"), true,
         "Импорт файла успешно завершен.", "Омск", 54},
        {"birthday zero", rrFile("2", "\xCE\xEC\xF1\xEA", "0"), false,
         "Строка 5 файла «rr.txt» («0») не является датой рождения.\nИмпорт файла не выполнен.",
         "Минск", 53},
        {"missing file", "", false, "", "Минск", 53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegistryFixture f;
        // The dictionary knows only Омск, which supplies latitude 54 when the file's city is
        // found.
        f.addCity("Омск", 73, 24, 54, 59);
        PatientForm form(f.services, f.tables(), shell::Request::Insert);
        showActive(&form);
        // The city and latitude are preset so a refused import visibly leaves them as they were.
        form.text("F00")->setText("Минск");
        form.number("F03")->setValue(53);
        const fs::path file = f.folder() / "rr.txt";
        if (!c.file.empty()) writeFile(file, c.file);
        f.desktop.openFileAnswers.push_back(QString::fromStdString(file.string()));
        // F2 on the form starts the import, which opens the file dialog with the queued path.
        QTest::keyClick(&form, Qt::Key_F2);
        ASSERT_EQ(f.desktop.openFileCalls.size(), 1u);
        EXPECT_EQ(f.desktop.openFileCalls[0].title, "Импорт файла");
        ASSERT_EQ(f.desktop.shown().size(), 1u);
        const auto& box = f.desktop.shown()[0];
        EXPECT_EQ(box.caption, "Корван-Трево");
        if (c.file.empty()) {
            EXPECT_TRUE(box.text.startsWith("Не удалось открыть файл «rr.txt»"))
                << box.text.toStdString();
        } else {
            EXPECT_EQ(box.text, QString::fromUtf8(c.message));
        }
        EXPECT_EQ(box.icon, c.imported ? desktop::MessageIcon::Information
                                       : desktop::MessageIcon::Exclamation);
        EXPECT_EQ(form.text("FIRSTNAME")->text(), c.imported ? "Кузнецова" : "");
        EXPECT_EQ(form.text("LASTNAME")->text(), c.imported ? "Сергеевна" : "");
        // Sex 1 is the new form's default, kept when nothing was imported.
        EXPECT_EQ(form.sex(), c.imported ? 2 : 1);
        EXPECT_EQ(form.number("BIRTHDMIN")->value(), c.imported ? 10 : 0);
        EXPECT_EQ(form.text("F00")->text(), QString::fromUtf8(c.city));
        EXPECT_EQ(form.number("F03")->value(), c.latitude);
        // The file's own number line is not taken; the proposed registration number stays.
        EXPECT_EQ(form.text("NUMBER")->text(), "00001/07/П") << "the number stays";
        if (std::string(c.what) == "birthday text") {
            // The birthday line is read as a day number, so "1978" gives day 1978, not a date in
            // that year.
            EXPECT_EQ(form.date("BIRTHDAY")->date(), 1978) << "a day number, not a year";
        }
    }
}

// In Change mode F2 does nothing: no file dialog and no message.
TEST(PatientForm, RrFileImportOnlyWhileRegistering) {
    RegistryFixture f;
    const dictionary::RowId id = f.addPatient("00001/07/П", "Иванов");
    PatientForm form(f.services, f.tables(), shell::Request::Change, id);
    showActive(&form);
    f.desktop.openFileAnswers.push_back("whatever.txt");
    QTest::keyClick(&form, Qt::Key_F2);
    EXPECT_TRUE(f.desktop.openFileCalls.empty());
    EXPECT_TRUE(f.desktop.shown().empty());
}

TEST(PatientForm, ReportStartsItsProgramWithExactlyTwoArguments) {
    RegistryFixture f;
    const dictionary::RowId id = f.addPatient("00012/07/П", "Иванов");
    // Stand-ins of the three report programs, installed on the search path (beside the test
    // program is the build's folder): each writes its name and arguments, one a line.
    const platform::testing::ScratchFolder installed("installed");
    // Each script writes its own path and arguments to a temporary file and then renames it, so
    // the test never reads a half-written argument file.
    for (const char* name : {"Tandrel", "Tandrel1", "Tandrel2"}) {
        platform::testing::writeScript(installed.path, name,
                                       "{ echo \"$0\"; for a in \"$@\"; do echo \"$a\"; "
                                       "done; } > \"$0.args.tmp\"\n"
                                       "mv \"$0.args.tmp\" \"$0.args\"");
    }
    // The installed folder goes ahead of the system path. The scope also sets the current folder
    // for the duration of the test.
    const char* systemPath = std::getenv("PATH");
    const platform::testing::SearchPathScope path(
        installed.path.string() + ":" + (systemPath ? systemPath : ""), fs::current_path());
    struct Case {
        // Kind 2 must start Tandrel1 and kind 3 Tandrel2. Kind 0 makes the handler answer false,
        // so no program starts.
        int kind;  // 0: cancelled
        const char* program;
    };
    for (const Case& c : {Case{2, "Tandrel1"}, Case{0, nullptr}, Case{3, "Tandrel2"}}) {
        SCOPED_TRACE(c.kind);
        f.services.started.clear();
        PatientForm form(f.services, f.tables(), shell::Request::Change, id);
        // The handler captures c by reference and is replaced in each iteration, so it always sees
        // the current case.
        f.desktop.onExec = [&](QDialog& d) {
            auto* dialog = qobject_cast<ReportKindDialog*>(&d);
            if (!dialog || c.kind == 0) return false;
            dialog->setKind(c.kind);
            dialog->apply();
            return accepted(d);
        };
        form.button("report")->click();
        if (!c.program) {
            EXPECT_TRUE(f.services.started.empty());
            continue;
        }
        ASSERT_EQ(f.services.started.size(), 1u);
        // The program is started by its full path in the installed folder, with the fixture's
        // folder as its working folder.
        EXPECT_EQ(f.services.started[0].program.toStdString(), (installed / c.program).string());
        EXPECT_EQ(f.services.started[0].folder.toStdString(), f.folder().string());
        const fs::path args = installed / (std::string(c.program) + ".args");
        QElapsedTimer waited;
        waited.start();
        while (!fs::exists(args) && waited.elapsed() < 10000) QTest::qWait(20);
        std::ifstream in(args);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        // Three lines: the script's own path, then exactly two arguments, the patient's number and
        // the settings file's path.
        ASSERT_EQ(lines.size(), 3u) << "program and two arguments";
        EXPECT_EQ(fs::path(lines[0]).filename(), c.program);
        EXPECT_EQ(lines[1], "00012/07/П");
        EXPECT_EQ(lines[2], f.ini().string());
        // The chosen kind is written to the settings, and after the loop the last one, 3, is where
        // a new dialog starts.
        EXPECT_EQ(f.settings.readReportNumber(), c.kind);
    }
    // The remembered kind is where the next choice starts.
    ReportKindDialog again(f.services);
    EXPECT_EQ(again.kind(), 3);
}

TEST(PatientForm, MissingReportProgramIsReported) {
    RegistryFixture f;
    const dictionary::RowId id = f.addPatient("00012/07/П", "Иванов");
    PatientForm form(f.services, f.tables(), shell::Request::Change, id);
    f.desktop.onExec = [](QDialog& d) {
        // Without setKind the dialog applies its starting kind, and the message shows that this
        // kind's program is Tandrel, which is on no search path here.
        static_cast<ReportKindDialog&>(d).apply();
        return accepted(d);
    };
    form.startReport();
    EXPECT_TRUE(f.services.started.empty());
    ASSERT_EQ(f.desktop.shown().size(), 1u);
    EXPECT_EQ(f.desktop.shown()[0].text, "Программа отчета «Tandrel» не найдена.");
}

// The working folder holds the clinic's data and may be shared: a program named like a report
// program placed there, in the current folder or in a folder inside either is never started,
// whatever the search path says. The installed one is, and where there is none the operator
// reads that it was not found.
TEST(FaultPatientFormReport, NoReportProgramOfTheWorkingOrCurrentFolderIsStarted) {
    RegistryFixture f;
    const dictionary::RowId id = f.addPatient("00012/07/П", "Иванов");
    const platform::testing::ScratchFolder current("current");
    const platform::testing::ScratchFolder installed("installed");
    // Every report program name is placed in the working folder, the current folder, and a bin
    // folder inside each, so any lookup there would find one.
    for (const char* name : {"Tandrel", "Tandrel1", "Tandrel2"}) {
        for (const fs::path& folder :
             {f.folder(), f.folder() / "bin", current.path, current / "bin"}) {
            platform::testing::writeScript(folder, name, "exit 0");
        }
    }
    // Each search path form is tried with and without an installed program. Forms with no room for
    // a folder have only the none-installed run.
    for (const auto& kind : platform::testing::kSearchPathKinds) {
        for (const bool isInstalled : {false, true}) {
            if (isInstalled && !kind.roomForFolder) continue;
            for (const int reportKind : {1, 2, 3}) {
                const QString name = shell::reportProgramName(reportKind);
                SCOPED_TRACE(std::string(kind.what) + ", " + name.toStdString() +
                             (isInstalled ? ", installed" : ", none installed"));
                // The installed program left by the previous iteration is removed, so a
                // none-installed run really has none.
                fs::remove(installed / name.toStdString());
                if (isInstalled) {
                    platform::testing::writeScript(installed.path, name.toStdString(), "exit 0");
                }
                // The search path holds the installed folder or an empty path, and the current
                // folder is set to the one seeded with programs.
                const platform::testing::SearchPathScope scope(
                    kind.value(isInstalled ? installed.path : fs::path()), current.path);
                f.services.started.clear();
                f.desktop.clear();
                PatientForm form(f.services, f.tables(), shell::Request::Change, id);
                f.desktop.onExec = [reportKind](QDialog& d) {
                    auto& dialog = static_cast<ReportKindDialog&>(d);
                    dialog.setKind(reportKind);
                    dialog.apply();
                    return accepted(d);
                };
                form.startReport();
                // Only the installed program may start, with no message. Without one, nothing
                // starts and the message names the program.
                if (isInstalled) {
                    ASSERT_EQ(f.services.started.size(), 1u);
                    EXPECT_EQ(f.services.started[0].program.toStdString(),
                              (installed / name.toStdString()).string());
                    EXPECT_TRUE(f.desktop.shown().empty());
                } else {
                    EXPECT_TRUE(f.services.started.empty());
                    ASSERT_EQ(f.desktop.shown().size(), 1u);
                    EXPECT_EQ(f.desktop.shown()[0].text,
                              QStringLiteral("Программа отчета «%1» не найдена.").arg(name));
                }
            }
        }
    }
}

TEST(PatientForm, PickersFillTheirFields) {
    RegistryFixture f;
    PatientForm form(f.services, f.tables(), shell::Request::Insert);
    struct Case {
        const char* field;
        const char* file;
        const char* answer;
        const char* expected;
    };
    const Case cases[] = {
        {"THEME", "Theme.txt", "Спорт", "Спорт"},
        {"GROUPNAME", "Group.txt", "", ""},  // an empty choice changes nothing
        {"RESERVE3", "Reserve3.txt", "Ночь", "Ночь"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The pick list answer is queued before the field's button, named after the field with
        // "Button", opens the list.
        f.desktop.pickListAnswers.push_back(QString::fromUtf8(c.answer));
        form.tool((std::string(c.field) + "Button").c_str())->click();
        // The list is read from the field's own text file. The call passes that file name together
        // with 10.
        EXPECT_EQ(f.desktop.pickListCalls.back(), std::make_pair(QString::fromUtf8(c.file), 10));
        EXPECT_EQ(form.text(c.field)->text(), QString::fromUtf8(c.expected));
    }
    // The calendar answer fills the birthday, which is then shown as dd.MM.yyyy text.
    f.services.calendarAnswers.push_back(dictionary::dayNumber(1980, 7, 1));
    form.tool("BIRTHDAYButton")->click();
    EXPECT_EQ(form.date("BIRTHDAY")->text(), "01.07.1980");
    EXPECT_EQ(f.services.calendarCalls.back().title, "Дата рождения");
    // The last inspection calendar opens on today's date.
    form.tool("LASTINSPECTIONDATEButton")->click();
    EXPECT_EQ(f.services.calendarCalls.back().title, "Дата последнего обращения");
    EXPECT_EQ(f.services.calendarCalls.back().setDate, f.desktop.todayValue);
    // "Особенности" hands the birth data as the fields hold it.
    form.number("F01")->setValue(-12);
    form.button("features")->click();
    ASSERT_EQ(f.services.lomtanWindows.size(), 1u);
    EXPECT_EQ(f.services.lomtanWindows[0].BIRTHDAY, dictionary::dayNumber(1980, 7, 1));
    EXPECT_EQ(f.services.lomtanWindows[0].F01, -12);
}
