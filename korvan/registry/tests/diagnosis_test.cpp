// The diagnosis form with its code check and withdrawal fields, and the ICD-10 picker.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "korvan/registry/diagnosis_form.h"
#include "korvan/registry/icd_picker.h"
#include "korvan/shell/browse.h"
#include "korvan/shell/fields.h"
#include "registry_fixture.h"

using namespace korvan;
using namespace korvan::registry;
using namespace korvan::registry::test;

namespace {

// Collects every record passed to the form's store callback and reports success, so a test can see
// what saving writes.
struct Stored {
    std::vector<dictionary::DiagnosisRecord> records;
    DiagnosisForm::Store store() {
        return [this](const dictionary::DiagnosisRecord& r) {
            records.push_back(r);
            return dictionary::Status{};
        };
    }
};

// A diagnosis record that carries only the patient's number.
dictionary::DiagnosisRecord ofPatient(const std::string& number) {
    dictionary::DiagnosisRecord d;
    d.NUMBER = number;
    return d;
}

}  // namespace

// A typed code is checked when focus leaves the field. A known code in any letter case is replaced
// by the catalogue's spelling and fills the name. A chapter, an unknown code or an empty field is
// refused with one message, clears the name and keeps the focus in the field.
TEST(DiagnosisForm, CodeIsCheckedAgainstTheCatalogue) {
    struct Case {
        const char* typed;
        bool taken;
        const char* code;  // as the field shows it afterwards
        const char* name;
    };
    const Case cases[] = {
        {"a00.0", true, "A00.0", "Холера, вызванная холерным вибрионом 01, биовар cholerae"},
        {"i10", true, "I10", "Эссенциальная [первичная] гипертензия"},
        {"A00-09", true, "A00-09", "КИШЕЧНЫЕ ИНФЕКЦИИ"},  // a block lies below the chapters
        {"IX", false, "IX", ""},                          // a chapter
        {"ix", false, "ix", ""},
        {"Z99.9", false, "Z99.9", ""},  // not in the catalogue
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        RegistryFixture f;
        f.writeCatalogue(smallCatalogue());
        Stored stored;
        DiagnosisForm form(f.services, f.tables(), shell::Request::Insert, ofPatient("00001/07/П"),
                           stored.store());
        showActive(&form);
        // A prior name is set, so each case shows whether the check replaces it or clears it.
        form.nameField()->setText("прежнее");
        form.codeField()->setFocus();
        QTest::keyClicks(form.codeField(), QString::fromUtf8(c.typed));
        // Typing nothing leaves the field unmodified, so the flag is set by hand to make the empty
        // case count as an edit.
        if (!*c.typed) form.codeField()->setModified(true);
        QTest::keyClick(form.codeField(), Qt::Key_Tab);  // leaving the field accepts it
        EXPECT_EQ(form.codeField()->text(), QString::fromUtf8(c.code));
        EXPECT_EQ(form.nameField()->text(), QString::fromUtf8(c.name));
        if (c.taken) {
            EXPECT_TRUE(f.desktop.shown().empty());
        } else {
            ASSERT_EQ(f.desktop.shown().size(), 1u);
            const auto& box = f.desktop.shown()[0];
            EXPECT_EQ(box.text, "Указан не верный код диагноза.");
            EXPECT_EQ(box.caption, "Дорсен");
            EXPECT_EQ(box.icon, desktop::MessageIcon::Information);
            EXPECT_EQ(box.buttons, desktop::MessageButtons(desktop::MessageButton::Retry));
            EXPECT_EQ(QApplication::focusWidget(), form.codeField());
        }
        // Saving stores the catalogue's spelling; a refused code is not stored.
        form.button("save")->click();
        ASSERT_EQ(stored.records.size(), c.taken ? 1u : 0u);
        if (c.taken) {
            EXPECT_EQ(stored.records[0].DIAGNOSISCODE, c.code);
            EXPECT_EQ(stored.records[0].NUMBER, "00001/07/П");
            // A new diagnosis takes today's date from the fixture's desktop as its first date.
            EXPECT_EQ(stored.records[0].FIRSTDATE, f.desktop.todayValue);
        }
    }
}

// Saving a change stores the catalogue's upper-case code, but keeps the name the operator wrote
// and the original first date.
TEST(DiagnosisForm, SavingKeepsTheOperatorsNameButNotALowerCaseCode) {
    RegistryFixture f;
    f.writeCatalogue(smallCatalogue());
    Stored stored;
    dictionary::DiagnosisRecord d = ofPatient("00001/07/П");
    d.DIAGNOSISCODE = "i20";
    d.DIAGNOSISNAME = "Стенокардия напряжения";
    d.FIRSTDATE = dictionary::dayNumber(2006, 1, 1);
    DiagnosisForm form(f.services, f.tables(), shell::Request::Change, d, stored.store());
    form.button("save")->click();
    ASSERT_EQ(stored.records.size(), 1u);
    EXPECT_EQ(stored.records[0].DIAGNOSISCODE, "I20");
    EXPECT_EQ(stored.records[0].DIAGNOSISNAME, "Стенокардия напряжения");
    EXPECT_EQ(stored.records[0].FIRSTDATE, dictionary::dayNumber(2006, 1, 1))
        << "a change keeps the date";
}

// The withdrawal date, the name and their buttons are enabled only while the removed box is
// checked, and unchecking keeps their values.
TEST(DiagnosisForm, WithdrawalFieldsFollowTheFlag) {
    RegistryFixture f;
    Stored stored;
    DiagnosisForm form(f.services, f.tables(), shell::Request::Insert, ofPatient("1"),
                       stored.store());
    EXPECT_FALSE(form.lastDateField()->isEnabled());
    EXPECT_FALSE(form.lastNameField()->isEnabled());
    EXPECT_FALSE(form.tool("lastDateButton")->isEnabled());
    EXPECT_FALSE(form.tool("lastNameButton")->isEnabled());

    form.removedBox()->setChecked(true);
    EXPECT_TRUE(form.lastDateField()->isEnabled());
    EXPECT_TRUE(form.tool("lastNameButton")->isEnabled());
    EXPECT_EQ(form.lastDateField()->date(), f.desktop.todayValue) << "an empty date becomes today";
    form.lastNameField()->setText("Петров А.А.");
    form.lastDateField()->setDate(dictionary::dayNumber(2007, 1, 9));

    form.removedBox()->setChecked(false);
    EXPECT_FALSE(form.lastDateField()->isEnabled());
    EXPECT_EQ(form.lastNameField()->text(), "Петров А.А.") << "values stay";
    form.removedBox()->setChecked(true);
    EXPECT_EQ(form.lastDateField()->date(), dictionary::dayNumber(2007, 1, 9)) << "a date is kept";

    // The specialists' list and the calendars fill their fields.
    f.desktop.pickListAnswers.push_back("Сидорова Е.В.");
    form.tool("firstNameButton")->click();
    EXPECT_EQ(f.desktop.pickListCalls.back(), std::make_pair(QStringLiteral("doctor.txt"), 24));
    EXPECT_EQ(form.firstNameField()->text(), "Сидорова Е.В.");
    // The calendar answer is queued on the fixture's services, and the title of the call is
    // checked.
    f.services.calendarAnswers.push_back(dictionary::dayNumber(2007, 2, 2));
    form.tool("lastDateButton")->click();
    EXPECT_EQ(f.services.calendarCalls.back().title, "Дата снятия диагноза");
    EXPECT_EQ(form.lastDateField()->date(), dictionary::dayNumber(2007, 2, 2));
}

// The picker opens with chapters only, and each button must change the model's row count together
// with the visible codes.
TEST(IcdPicker, ButtonsShowTheLevelsThePartsSay) {
    RegistryFixture f;
    IcdPickerDialog picker(f.session, smallCatalogue());
    picker.show();
    using L = QStringList;
    EXPECT_EQ(picker.visibleCodes(), (L{"I", "IX"})) << "opens with the chapters";
    EXPECT_EQ(picker.list()->browseModel()->rowCount(), 2);
    picker.button("expandFirst")->click();
    EXPECT_EQ(picker.visibleCodes(), (L{"I", "A00-09", "IX", "I10-15", "I20-25"}));
    EXPECT_EQ(picker.list()->browseModel()->rowCount(), 5);
    picker.button("expandAll")->click();
    EXPECT_EQ(picker.visibleCodes().size(), 14);
    picker.button("collapseAll")->click();
    EXPECT_EQ(picker.visibleCodes(), (L{"I", "IX"}));
}

// Selecting a chapter and then double-clicking or pressing select leaves the picker open with no
// choice; selecting a subcategory makes a choice and closes the picker.
TEST(IcdPicker, ChaptersCannotBeChosen) {
    RegistryFixture f;
    IcdPickerDialog picker(f.session, smallCatalogue());
    picker.show();
    ASSERT_TRUE(picker.selectCode("IX"));
    // A double click on a chapter does nothing.
    const QRect chapter = picker.list()->visualRect(picker.list()->model()->index(1, 1));
    QTest::mouseDClick(picker.list()->viewport(), Qt::LeftButton, {}, chapter.center());
    EXPECT_TRUE(picker.isVisible());
    picker.button("select")->click();
    EXPECT_TRUE(picker.isVisible());
    EXPECT_FALSE(picker.chosen());

    picker.expandAll();
    ASSERT_TRUE(picker.selectCode("I11.0"));
    picker.button("select")->click();
    EXPECT_FALSE(picker.isVisible());
    ASSERT_TRUE(picker.chosen());
    EXPECT_EQ(picker.chosen()->code, "I11.0");
    EXPECT_EQ(picker.chosen()->name,
              "Гипертензивная болезнь сердца с застойной сердечной недостаточностью");
}

TEST(IcdPicker, NodeBoxOpensAndClosesOneNode) {
    RegistryFixture f;
    IcdPickerDialog picker(f.session, smallCatalogue());
    picker.resize(800, 500);
    picker.show();
    picker.expandFirstLevel();
    // The box of "I10-15" (row 3) lies one indentation step in.
    const QRect cell = picker.list()->visualRect(picker.list()->model()->index(3, 0));
    QTest::mouseClick(picker.list()->viewport(), Qt::LeftButton, {},
                      QPoint(cell.left() + 2 + 18 + 9, cell.center().y()));
    // A click on the node box opens only that node, adding its category rows.
    EXPECT_EQ(picker.visibleCodes(),
              (QStringList{"I", "A00-09", "IX", "I10-15", "I10", "I11", "I11.0", "I20-25"}));
    // The keys do the same on the selected node.
    ASSERT_TRUE(picker.selectCode("I10-15"));
    picker.list()->setFocus();
    // Left closes the selected node and Right reopens it, giving back the eight visible rows.
    QTest::keyClick(picker.list(), Qt::Key_Left);
    EXPECT_EQ(picker.visibleCodes(), (QStringList{"I", "A00-09", "IX", "I10-15", "I20-25"}));
    QTest::keyClick(picker.list(), Qt::Key_Right);
    EXPECT_EQ(picker.visibleCodes().size(), 8);
}

// Closing the picker must leave the form's code and name unchanged, and a column width set in one
// picker must appear in the next.
TEST(IcdPicker, ClosingLeavesTheFormsCodeAndRemembersTheColumns) {
    RegistryFixture f;
    f.writeCatalogue(smallCatalogue());
    Stored stored;
    dictionary::DiagnosisRecord d = ofPatient("1");
    d.DIAGNOSISCODE = "I10";
    d.DIAGNOSISNAME = "Эссенциальная [первичная] гипертензия";
    DiagnosisForm form(f.services, f.tables(), shell::Request::Change, d, stored.store());
    f.desktop.onExec = [](QDialog& dialog) {
        auto* picker = qobject_cast<IcdPickerDialog*>(&dialog);
        // Dialogs other than the picker are answered with false.
        if (!picker) return false;
        picker->list()->horizontalHeader()->resizeSection(0, 150);
        picker->button("close")->click();
        return accepted(dialog);
    };
    form.tool("codeButton")->click();
    EXPECT_EQ(form.codeField()->text(), "I10");
    EXPECT_EQ(form.nameField()->text(), "Эссенциальная [первичная] гипертензия");

    // The next picker has the columns as left, and a choice fills the form.
    f.desktop.onExec = [](QDialog& dialog) {
        auto* picker = qobject_cast<IcdPickerDialog*>(&dialog);
        EXPECT_EQ(picker->list()->horizontalHeader()->sectionSize(0), 150);
        picker->expandAll();
        picker->selectCode("A01.0");
        // The picker's choose result serves as the exec answer, and the form then takes A01.0 with
        // its catalogue name.
        return picker->choose();
    };
    form.tool("codeButton")->click();
    EXPECT_EQ(form.codeField()->text(), "A01.0");
    EXPECT_EQ(form.nameField()->text(), "Брюшной тиф");
}
