// The city list and the city form, and the patient's birth place taken from them.

#include "korvan/registry/cities.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "korvan/registry/patient_form.h"
#include "korvan/shell/browse.h"
#include "registry_fixture.h"

using namespace korvan;
using namespace korvan::registry;
using namespace korvan::registry::test;

// Each case starts from a fresh fixture holding one city and tries to insert a name that differs
// from it only in letter case or trailing blanks. Those names must be refused with exactly one
// message while the form stays open. A different name is stored and the form closes.
TEST(Cities, DuplicateNameInAnotherLetterCaseIsRefused) {
    struct Case {
        const char* name;
        bool stored;
    };
    // The test expects "Омск  " to be a duplicate, so names are compared after trailing blanks are
    // trimmed.
    const Case cases[] = {{"ОМСК", false}, {"омск", false}, {"Омск  ", false}, {"Омская", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegistryFixture f;
        f.addCity("Омск", 73, 24, 54, 59);
        CityForm form(f.services, f.tables(), shell::Request::Insert, {});
        form.show();
        form.nameField()->setText(QString::fromUtf8(c.name));
        form.coordinate(3)->setValue(55);
        form.findChild<QPushButton*>("save")->click();
        EXPECT_EQ(form.isVisible(), !c.stored);
        // The stored list's size is checked as well, so a refusal must leave the table untouched,
        // not just the form open.
        EXPECT_EQ(f.tables().cities().list().value().size(), c.stored ? 2u : 1u);
        if (!c.stored) {
            ASSERT_EQ(f.desktop.shown().size(), 1u);
            EXPECT_TRUE(
                f.desktop.shown()[0].text.startsWith("Город с таким названием уже есть в списке."));
        }
    }
    // Renaming a city onto another one's name is refused the same way.
    RegistryFixture f;
    f.addCity("Омск", 73, 24, 54, 59);
    const dictionary::RowId tara = f.addCity("Тара", 74, 22, 56, 54);
    // The second city opens in Change mode, which the window title confirms.
    CityForm rename(f.services, f.tables(), shell::Request::Change,
                    *f.tables().cities().fetch(tara).value());
    EXPECT_EQ(rename.windowTitle(), "Изменение записи");
    rename.show();
    rename.nameField()->setText("омск");
    // accept() is called directly instead of clicking save; a refused rename keeps the form
    // visible and the stored name unchanged.
    rename.accept();
    EXPECT_TRUE(rename.isVisible());
    EXPECT_EQ(f.tables().cities().fetch(tara).value()->record.F00, "Тара");
}

TEST(Cities, LocatorNarrowsTheListAtOnce) {
    RegistryFixture f;
    // The cities are added out of order; the list must show them sorted.
    for (const char* name : {"Омск", "Орёл", "Москва", "Обнинск", "Элиста"})
        f.addCity(name, 1, 0, 1, 0);
    CityListDialog list(f.services, f.tables());
    ASSERT_TRUE(list.isOpen());
    showActive(&list);
    EXPECT_EQ(list.shownNames(), (QStringList{"Москва", "Обнинск", "Омск", "Орёл", "Элиста"}));
    struct Case {
        const char* typed;
        QStringList names;
    };
    // Matching ignores letter case and works by prefix, so Москва does not match "о"; ё and е
    // differ, so "оре" finds nothing.
    const Case cases[] = {{"о", {"Обнинск", "Омск", "Орёл"}},
                          {"ОМ", {"Омск"}},
                          {"орё", {"Орёл"}},
                          {"оре", {}},
                          {"", {"Москва", "Обнинск", "Омск", "Орёл", "Элиста"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        list.locator()->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(list.shownNames(), c.names);
    }
    // The select button must never be enabled over an empty list.
    EXPECT_FALSE(list.button("select")->isEnabled() && list.shownNames().isEmpty());

    // Keys typed in the list feed the locator; selecting the locator sends the focus back.
    list.list()->setFocus();
    // Keys typed into the list widget add to the locator, and Backspace there removes its last
    // letter.
    typeText(list.list(), QStringLiteral("мо"));
    EXPECT_EQ(list.locator()->text(), "мо");
    EXPECT_EQ(list.shownNames(), QStringList{"Москва"});
    QTest::keyClick(list.list(), Qt::Key_Backspace);
    EXPECT_EQ(list.shownNames(), QStringList{"Москва"});
    EXPECT_EQ(list.locator()->text(), "м");
    list.locator()->setFocus();
    // Focus placed on the locator is handed back to the list.
    EXPECT_EQ(QApplication::focusWidget(), list.list());
}

TEST(Cities, ListCommandsAddChangeAndDelete) {
    RegistryFixture f;
    f.addCity("Омск", 73, 24, 54, 59);
    CityListDialog list(f.services, f.tables());
    list.show();
    // onExec runs in place of the modal loop: it fills the form, accepts it and returns the
    // result.
    f.desktop.onExec = [](QDialog& d) {
        auto& form = static_cast<CityForm&>(d);
        form.nameField()->setText("Тара");
        form.coordinate(1)->setValue(74);
        form.accept();
        return accepted(d);
    };
    list.add();
    EXPECT_EQ(list.shownNames(), (QStringList{"Омск", "Тара"}));
    EXPECT_EQ(list.list()->currentRow(), 1) << "the new city is selected";
    f.desktop.onExec = [](QDialog& d) {
        auto& form = static_cast<CityForm&>(d);
        form.coordinate(2)->setValue(21);
        form.accept();
        return accepted(d);
    };
    // change edits the selected row, which is still the new city, so its second coordinate becomes
    // 21; fetchByName finds it by a lower-case name.
    list.change();
    EXPECT_EQ(f.tables().cities().fetchByName("тара").value()->record.F02, 21);
    // Each queued Yes answers one delete confirmation, so two removals empty the list.
    f.desktop.queue(desktop::MessageButton::Yes);
    list.remove();
    EXPECT_EQ(list.shownNames(), QStringList{"Омск"});
    f.desktop.queue(desktop::MessageButton::Yes);
    list.remove();
    EXPECT_TRUE(list.shownNames().isEmpty());
    // With no rows left, the select, change and remove buttons are all disabled.
    EXPECT_FALSE(list.button("select")->isEnabled());
    EXPECT_FALSE(list.button("change")->isEnabled());
    EXPECT_FALSE(list.button("remove")->isEnabled());
}

// The patient form's birth place, a name in F00 and four numbers in F01..F04, is filled from the
// city list dialog.
TEST(Cities, PatientsBirthPlaceComesFromTheList) {
    RegistryFixture f;
    f.addCity("Омск", 73, 24, 54, 59);
    f.addCity("Тара", 74, 22, 56, 54);
    PatientForm form(f.services, f.tables(), shell::Request::Insert);
    form.text("F00")->setText("Минск");
    form.number("F01")->setValue(27);

    // "Закрыть": nothing chosen, the birth place stays.
    f.desktop.onExec = [](QDialog& d) {
        static_cast<CityListDialog&>(d).button("close")->click();
        return accepted(d);
    };
    // Closing the list makes no choice, so the typed place and its number stay.
    form.button("cityChange")->click();
    EXPECT_EQ(form.text("F00")->text(), "Минск");
    EXPECT_EQ(form.number("F01")->value(), 27);

    // "Выбрать" takes the city with its coordinates.
    f.desktop.onExec = [](QDialog& d) {
        auto& list = static_cast<CityListDialog&>(d);
        // Row 1 is the second city in sorted order.
        list.list()->selectRow(1);
        list.button("select")->click();
        return accepted(d);
    };
    form.button("cityChange")->click();
    EXPECT_EQ(form.text("F00")->text(), "Тара");
    const int expected[] = {74, 22, 56, 54};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form.number(("F0" + std::to_string(i + 1)).c_str())->value(), expected[i]);
    }
    // cityDelete clears the name and sets all four numbers to 0.
    form.button("cityDelete")->click();
    EXPECT_EQ(form.text("F00")->text(), "");
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(form.number(("F0" + std::to_string(i)).c_str())->value(), 0);
}
