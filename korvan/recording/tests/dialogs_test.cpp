// The two dialogs around a recording: the pre-test attributes (from the patient, edited in
// GLO:PARAM, picked from the pick lists) and the filter settings (groups that follow their
// check boxes, applied or left as they were).

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "korvan/recording/load_param_dialog.h"
#include "korvan/recording/procedures.h"
#include "korvan/recording/setup_card_dialog.h"
#include "korvan/recording/testing/recording_fixture.h"

using namespace korvan;
using namespace korvan::recording;
using namespace korvan::recording::testing;

namespace {

// Builds the patient the pre-test dialog starts from. Only THEME and FACTORMODE change between
// calls, so a case can tell the fields copied from the patient apart from the stage picked in the
// radio group.
dictionary::PersonRecord patientWith(const std::string& theme, std::uint8_t stage) {
    dictionary::PersonRecord p;
    p.NUMBER = "00005/07/П";
    p.FIRSTNAME = "Смирнова";
    p.THEME = theme;
    p.GROUPNAME = "Контроль";
    p.RESERVE3 = "Р3";
    p.FACTORMODE = stage;
    return p;
}

// The THEME in GLO:PARAM is set to another value beforehand. Each case then shows that opening the
// dialog overwrites the globals from the patient, even when the patient's theme is blank.
TEST(LoadParam, StartsFromThePatientAndEditsTheAttributesOfTheNextExamination) {
    RecordingFixture f;
    f.session.globals().param.THEME = "Старое";
    struct Case {
        const char* what;
        dictionary::PersonRecord patient;
        const char* theme;
        int stage;
    };
    const Case cases[] = {
        {"a patient with attributes", patientWith("Спорт", 3), "Спорт", 3},
        {"a patient with blank attributes", patientWith("", 1), "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadParamDialog d(f.services, c.patient);
        EXPECT_EQ(d.windowTitle(), "Параметры обследования");
        EXPECT_EQ(d.field("GLO:THEME")->text(), c.theme);
        EXPECT_EQ(d.field("GLO:RESERVE3")->text(), "Р3");
        // The stage group's checked id is the patient's FACTORMODE itself, so the button ids are
        // the stage numbers (1 and 3 here).
        EXPECT_EQ(d.stage()->checkedId(), c.stage);
        EXPECT_EQ(f.session.globals().param.THEME, c.theme) << "GLO:PARAM from the patient";
        // Ten characters is the field's limit, the same ten that every pick list is asked for
        // below.
        EXPECT_EQ(d.field("GLO:THEME")->maxLength(), 10);
    }
}

// One dialog serves all six cases in turn. Each pick button must open its own list file with a
// limit of 10 and put the answer in its field. "Операторы пульта" comes back as its first ten
// characters, "Операторы " (nine letters and the space). An empty or all-space answer leaves the
// field as typed.
TEST(LoadParam, PickListsReplaceAFieldWithTheirFirstTenCharacters) {
    RecordingFixture f;
    LoadParamDialog d(f.services, patientWith("Спорт", 1));
    struct Case {
        const char* button;
        const char* field;
        QString answer;
        const char* file;
        QString result;
    };
    const Case cases[] = {
        {"GLO:THEME:PICK", "GLO:THEME", "Профосмотр", "Theme.txt", "Профосмотр"},
        {"GLO:GROUPNAME:PICK", "GLO:GROUPNAME", "Операторы пульта", "Group.txt", "Операторы "},
        {"GLO:FACTOR:PICK", "GLO:FACTOR", "", "Factor.txt", "typed"},
        {"GLO:RESERVE1:PICK", "GLO:RESERVE1", "  ", "Reserve1.txt", "typed"},
        {"GLO:RESERVE2:PICK", "GLO:RESERVE2", "Р-2", "Reserve2.txt", "Р-2"},
        {"GLO:RESERVE3:PICK", "GLO:RESERVE3", "Р-3", "Reserve3.txt", "Р-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Only the blank-answer cases type into the field first, so the expectation shows that the
        // blank answer did not overwrite it.
        if (QString(c.result) == "typed") d.field(c.field)->setText("typed");
        // The fake desktop hands out queued answers one per pick list, in order, so one answer is
        // pushed per click.
        f.desktop.pickListAnswers.push_back(c.answer);
        d.findChild<QToolButton*>(c.button)->click();
        EXPECT_EQ(f.desktop.pickListCalls.back().first, c.file);
        EXPECT_EQ(f.desktop.pickListCalls.back().second, 10);
        EXPECT_EQ(d.field(c.field)->text(), c.result);
    }
    // A picked value reaches GLO:PARAM already cut to ten characters, the same as the field shows.
    EXPECT_EQ(f.session.globals().param.GROUPNAME, "Операторы ");
    EXPECT_EQ(f.session.globals().param.RESERVE3, "Р-3");
}

// Accepting and cancelling differ only in the dialog's result. Typed values reach the globals
// either way, and the placement is stored on both paths.
TEST(LoadParam, ApplyAndCancel) {
    for (bool apply : {true, false}) {
        SCOPED_TRACE(apply ? "apply" : "cancel");
        RecordingFixture f;
        LoadParamDialog d(f.services, patientWith("Спорт", 1));
        d.show();
        d.field("GLO:FACTOR")->setText("Холод");
        d.stage()->button(2)->click();
        // BUTTON2 accepts the dialog and CLOSE rejects it.
        d.button(apply ? "BUTTON2" : "CLOSE")->click();
        EXPECT_EQ(d.result(), apply ? QDialog::Accepted : QDialog::Rejected);
        // Typed values stay in GLO:PARAM either way.
        EXPECT_EQ(f.session.globals().param.FACTOR, "Холод");
        EXPECT_EQ(f.session.globals().param.FACTORMODE, 2);
        // The window placement is saved under the "LoadParam" key whichever button closed the
        // dialog.
        EXPECT_TRUE(f.settings.fetchPlacement("LoadParam").has_value());
    }
}

// The fake desktop rejects the pre-test dialog. recordExamination must then answer Cancelled
// without opening the recording window or loading the library, and no examination may be stored.
TEST(LoadParam, CancellingItRecordsNothing) {
    RecordingFixture f;
    const auto patient = f.addPatient();
    f.desktop.onExec = [](QDialog& d) {
        EXPECT_NE(qobject_cast<LoadParamDialog*>(&d), nullptr);
        return false;
    };
    EXPECT_EQ(recordExamination(f.services, nullptr, f.tables(), patient),
              shell::Response::Cancelled);
    EXPECT_EQ(f.desktop.dialogsRun, 1) << "the recording window does not open";
    EXPECT_EQ(pulvek::processState().LIBRARYISLOADED, 0);
    EXPECT_EQ(*f.tables().inspections().countOfPatient(patient.record.NUMBER), 0);
}

// Filter settings that differ from the defaults, with HF and AF switched on and WF and BF switched
// off, so the check-box test meets both states.
dictionary::settings::FilterSettings someFilters() {
    dictionary::settings::FilterSettings s;
    s.HF_BYTE = 1;
    s.HF_PARAM3 = 2;
    s.HF_PARAM4 = 0.125;
    s.WF_BYTE = 0;
    s.WF_PARAM3 = 35;
    s.WF_PARAM4 = 0.04;
    s.AF_BYTE = 1;
    s.AF_PARAM3 = 50;
    s.BF_BYTE = 0;
    s.BF_PARAM2 = 2;
    s.BF_PARAM3 = 4;
    s.BF_PARAM5 = 5;
    s.BF_PARAM6 = 40;
    return s;
}

TEST(SetupCard, OpensWithTheSettingsAndEachGroupFollowsItsCheckBox) {
    RecordingFixture f;
    f.session.globals().filters = someFilters();
    SetupCardDialog d(f.session);
    EXPECT_EQ(d.windowTitle(), "Настройки");
    EXPECT_EQ(d.values(), someFilters()) << "every field shows its setting";
    struct Group {
        const char* flag;
        const char* field;
        bool on;
    };
    // Each group checks one of its fields. The field's enabled state starts as the stored flag and
    // flips with one click on the flag.
    for (const Group& g :
         {Group{"LOC:HF_BYTE", "LOC:HF_PARAM4", true}, Group{"LOC:WF_BYTE", "LOC:WF_PARAM3", false},
          Group{"LOC:AF_BYTE", "LOC:AF_PARAM3", true},
          Group{"LOC:BF_BYTE", "LOC:BF_PARAM2", false}}) {
        SCOPED_TRACE(g.flag);
        EXPECT_EQ(d.flag(g.flag)->isChecked(), g.on);
        EXPECT_EQ(d.field(g.field)->isEnabled(), g.on);
        d.flag(g.flag)->click();
        EXPECT_EQ(d.field(g.field)->isEnabled(), !g.on);
    }
    // A filter switched off keeps its values, to be applied again when it is switched on.
    d.flag("LOC:WF_BYTE")->click();
    d.flag("LOC:WF_BYTE")->click();
    EXPECT_EQ(d.values().WF_PARAM3, 35);
    // The BF combo boxes show words or numbers for the stored codes: BF_PARAM2 = 2 shows
    // "Полосовой" and BF_PARAM3 = 4 shows "4".
    EXPECT_EQ(qobject_cast<QComboBox*>(d.field("LOC:BF_PARAM2"))->currentText(), "Полосовой");
    EXPECT_EQ(qobject_cast<QComboBox*>(d.field("LOC:BF_PARAM3"))->currentText(), "4");
}

// The settings file must stay at its defaults on both paths, because the dialog writes only to the
// globals.
TEST(SetupCard, ApplyPutsAllThirteenSettingsInPlaceAndClosingChangesNothing) {
    for (bool apply : {true, false}) {
        SCOPED_TRACE(apply ? "apply" : "close");
        RecordingFixture f;
        f.session.globals().filters = someFilters();
        SetupCardDialog d(f.session);
        d.show();
        d.flag("LOC:BF_BYTE")->click();
        qobject_cast<QSpinBox*>(d.field("LOC:HF_PARAM3"))->setValue(7);
        qobject_cast<QDoubleSpinBox*>(d.field("LOC:WF_PARAM4"))->setValue(0.25);
        // Index 3 must store BF_PARAM2 = 3, so this combo's index is the code itself.
        qobject_cast<QComboBox*>(d.field("LOC:BF_PARAM2"))->setCurrentIndex(3);
        // Index 7 must store BF_PARAM3 = 8, so this combo's entries start at 1. This fits the code
        // 4 shown as "4" above.
        qobject_cast<QComboBox*>(d.field("LOC:BF_PARAM3"))->setCurrentIndex(7);
        qobject_cast<QSpinBox*>(d.field("LOC:BF_PARAM6"))->setValue(120);
        d.findChild<QPushButton*>(apply ? "APPLY" : "CLOSE")->click();
        EXPECT_EQ(d.result(), apply ? QDialog::Accepted : QDialog::Rejected);
        dictionary::settings::FilterSettings expected = someFilters();
        if (apply) {
            expected.BF_BYTE = 1;
            expected.HF_PARAM3 = 7;
            expected.WF_PARAM4 = 0.25;
            expected.BF_PARAM2 = 3;
            expected.BF_PARAM3 = 8;
            expected.BF_PARAM6 = 120;
        }
        EXPECT_EQ(f.session.globals().filters, expected);
        EXPECT_TRUE(f.settings.fetchPlacement("SetupCard").has_value());
        // A default-constructed FilterSettings stands for a file that nothing has written yet.
        EXPECT_EQ(f.settings.readFilters(), dictionary::settings::FilterSettings{})
            << "the settings file waits for the recording window to close";
    }
}

}  // namespace
