/*
 * Builds the patient card dialog: four tabs of controls created from the kFields table, filled
 * from a PersonRecord, read back into one and saved as a new or changed row of the persons table.
 * Each Field names its control, its kind and a pointer to its record member, so showing, reading
 * and change watching all loop over kFields. requireEveryFieldPlaced stops the program if a tab
 * left a field without its control. The constructor loads or primes loaded_, builds the tabs,
 * shows the record and, for an insert, generates a registration number. save() validates, builds a
 * record with recomputed synthesis values, and either stores it with the pending diagnoses through
 * storeNewPatient or updates the stored row.
 */
#include "korvan/registry/patient_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "desktop/icons.h"
#include "desktop/placement.h"
#include "dictionary/dates.h"
#include "dictionary/pick_lists.h"
#include "korvan/registry/cities.h"
#include "korvan/registry/new_patient.h"
#include "korvan/registry/registration_number.h"
#include "korvan/registry/report_kind.h"
#include "korvan/shell/browse.h"
#include "korvan/shell/fields.h"
#include "korvan/shell/report_program.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "korvan/shell/table_errors.h"
#include "platform/lomtan.h"
#include "platform/programs.h"

namespace korvan::registry {
namespace {

namespace lomtan = platform::lomtan;
// The settings section under which the form's placement is restored and saved.
const char* const kSection = dictionary::settings::section::kUpdatePersons;

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
std::string str(const QString& s) {
    // Goes through shell::clipped, which is how line texts lose their trailing blanks before they
    // are stored.
    return shell::clipped(s).toStdString();
}

QPlainTextEdit* memoField(QWidget* parent, const char* name, int maxChars, int lines) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    // Tab moves focus to the next control instead of typing a tab character into the text.
    m->setTabChangesFocus(true);
    // A fixed height of `lines` text lines plus 12 px: two lines at a 15 px font give 42 px.
    // buildOtherTab later lifts the maximum for the comment memo.
    m->setFixedHeight(m->fontMetrics().height() * lines + 12);
    shell::limitLength(m, maxChars);
    return m;
}

QHBoxLayout* row(std::initializer_list<QWidget*> widgets, bool stretch = true) {
    auto* h = new QHBoxLayout;
    h->setSpacing(4);
    for (QWidget* w : widgets) h->addWidget(w);
    // The trailing stretch keeps the widgets packed to the left when the row is wider than they
    // need.
    if (stretch) h->addStretch(1);
    return h;
}

// ---- the form's fields ------------------------------------------------------------------

using Person = dictionary::PersonRecord;
// A pointer to a member of the person record, applied as r.*m.
template <class T>
using Member = T Person::*;

// How the form edits a field, and so the control that shows it.
enum class Kind {
    Line,       // a line of text
    Memo,       // a few lines of text
    Date,       // a date, with the calendar behind its "..." button "<name>Button"
    Number,     // a whole number in a range
    Choice,     // option buttons "<name>1" .. "<name>n"; the value is the number of the one on
    Attribute,  // a line of text, with its pick list behind its "..." button "<name>Button"
};

// A field of the patient's record as the form edits it. Its control is named after it; the
// form makes the control from this, shows the record's value in it, reads it back and tracks
// its changes.
struct Field {
    const char* name;
    Kind kind;
    // Holds the member together with its type. The text kinds use the string alternative, Date the
    // 32-bit one and Choice the unsigned 8-bit one, while Number may use any of the integer ones.
    std::variant<Member<std::string>, Member<std::int32_t>, Member<std::int16_t>,
                 Member<std::uint8_t>>
        member;
    int chars = 0;                      // Line, Memo, Attribute: the characters it holds
    int shown = 0;                      // Line, Attribute: characters wide (0: chars); Memo: lines
    int low = 0, high = 0;              // Number: its range
    const char* title = nullptr;        // Date: the calendar's title
    bool calendarToday = false;         // Date: the calendar offers today
    dictionary::Attribute attribute{};  // Attribute: whose pick list
    bool watched = true;                // its changes mark the form changed; in the history key
};

// The builders fill only the members their kind uses; the rest keep their defaults, so a line
// field, for example, has no range and is watched.
constexpr Field line(const char* name, Member<std::string> m, int chars, int shown = 0) {
    return {.name = name, .kind = Kind::Line, .member = m, .chars = chars, .shown = shown};
}
constexpr Field memo(const char* name, Member<std::string> m, int chars, int lines) {
    return {.name = name, .kind = Kind::Memo, .member = m, .chars = chars, .shown = lines};
}
constexpr Field date(const char* name, Member<std::int32_t> m, const char* title,
                     bool calendarToday = false) {
    return {.name = name,
            .kind = Kind::Date,
            .member = m,
            .title = title,
            .calendarToday = calendarToday};
}
template <class T>
constexpr Field number(const char* name, Member<T> m, int low, int high) {
    return {.name = name, .kind = Kind::Number, .member = m, .low = low, .high = high};
}
constexpr Field choice(const char* name, Member<std::uint8_t> m) {
    return {.name = name, .kind = Kind::Choice, .member = m};
}
// The control name and the record member both come from the attribute's pick-list entry; the
// control is 12 characters wide.
constexpr Field attribute(dictionary::Attribute a) {
    const dictionary::AttributePickList& list = dictionary::pickListOf(a);
    return {.name = list.field,
            .kind = Kind::Attribute,
            .member = list.person,
            .chars = dictionary::width::kAttribute,
            .shown = 12,
            .attribute = a};
}
constexpr Field unwatched(Field f) {
    f.watched = false;
    return f;
}

// Every field of the form, in the order the operator tabs through them. The registration
// number is the form's own (generated, drawn again on saving): no change of it asks to save,
// and the history key leaves it.
constexpr Field kFields[] = {
    unwatched(line("NUMBER", &Person::NUMBER, dictionary::width::kNumber, 13)),
    line("FIRSTNAME", &Person::FIRSTNAME, dictionary::width::kName),
    line("SECONDNAME", &Person::SECONDNAME, dictionary::width::kName),
    line("LASTNAME", &Person::LASTNAME, dictionary::width::kName),
    choice("SEX", &Person::SEX),
    date("BIRTHDAY", &Person::BIRTHDAY, "Дата рождения"),
    number("BIRTHDHOUR", &Person::BIRTHDHOUR, 0, 23),
    number("BIRTHDMIN", &Person::BIRTHDMIN, 0, 59),
    line("F00", &Person::F00, dictionary::width::kCity),
    number("F01", &Person::F01, -9999, 9999),
    number("F02", &Person::F02, -9999, 9999),
    number("F03", &Person::F03, -9999, 9999),
    number("F04", &Person::F04, -9999, 9999),
    line("SERIEPASSPORT", &Person::SERIEPASSPORT, dictionary::width::kPassport, 7),
    line("NUMBERPASSPORT", &Person::NUMBERPASSPORT, dictionary::width::kPassport, 7),
    memo("MEMOPASSPORT", &Person::MEMOPASSPORT, dictionary::width::kMemoPassport, 2),
    line("HOMEPHONE", &Person::HOMEPHONE, dictionary::width::kPhone),
    line("WORKPHONE", &Person::WORKPHONE, dictionary::width::kPhone),
    line("FAX", &Person::FAX, dictionary::width::kPhone),
    memo("ADDRESS", &Person::ADDRESS, dictionary::width::kAddress, 2),
    line("SERIEINSURANCEPOLICY", &Person::SERIEINSURANCEPOLICY, dictionary::width::kPolicySeries,
         7),
    line("NUMBERINSURANCEPOLICY", &Person::NUMBERINSURANCEPOLICY, dictionary::width::kPolicyNumber),
    date("DATEINSURANCEPOLICY", &Person::DATEINSURANCEPOLICY, "Дата выдачи полиса"),
    line("INSURANCECOMPANY", &Person::INSURANCECOMPANY, dictionary::width::kInsurer, 20),
    attribute(dictionary::Attribute::Theme),
    attribute(dictionary::Attribute::GroupName),
    attribute(dictionary::Attribute::Factor),
    choice("FACTORMODE", &Person::FACTORMODE),
    attribute(dictionary::Attribute::Reserve1),
    attribute(dictionary::Attribute::Reserve2),
    attribute(dictionary::Attribute::Reserve3),
    memo("COMMENT", &Person::COMMENT, dictionary::width::kPersonComment, 4),
    date("LASTINSPECTIONDATE", &Person::LASTINSPECTIONDATE, "Дата последнего обращения", true),
};

// Each field once, and each of them on a member of its own.
static_assert([] {
    // Checks every pair of fields at compile time, so a repeated name or member fails the build
    // instead of letting two fields share one control or one member.
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (std::string_view(kFields[i].name) == kFields[j].name ||
                kFields[i].member == kFields[j].member) {
                return false;
            }
        }
    }
    return true;
}());

// The field of that name and kind; null when the form has none.
const Field* findField(std::string_view name, std::optional<Kind> kind = std::nullopt) {
    for (const Field& f : kFields) {
        // The first field with the name decides: a kind mismatch gives null without searching
        // further. Because names are unique, that is the same as a full search.
        if (name == f.name) return !kind || f.kind == *kind ? &f : nullptr;
    }
    return nullptr;
}

// The field the form's layout places: one of the table's, or the form cannot be built.
const Field& fieldNamed(std::string_view name) {
    const Field* f = findField(name);
    if (!f) {
        // qFatal ends the program, so callers may use the reference without a check.
        qFatal("The patient form's layout places %s, which is not one of its fields",
               std::string(name).c_str());
    }
    return *f;
}

std::string buttonName(const Field& f) {
    // For example, "BIRTHDAY" gives "BIRTHDAYButton".
    return std::string(f.name) + "Button";
}

// Option `value` (from 1) of a choice; null when it has not that many.
QAbstractButton* option(const QWidget& form, const Field& f, int value) {
    // Finds the button whose object name is the field name followed by the number, such as "SEX2",
    // which is how options() names them.
    return form.findChild<QAbstractButton*>(QString::fromLatin1(f.name) + QString::number(value));
}

// The number of the option that is on; 1 when none is.
int checkedOption(const QWidget& form, const Field& f) {
    // Stops at the first number with no button, so options must be numbered from 1 without gaps.
    for (int v = 1; QAbstractButton* b = option(form, f, v); ++v) {
        if (b->isChecked()) return v;
    }
    return 1;
}

// Calls use(member) with a number field's member, whatever its width.
template <class Use>
void withNumber(const Field& f, Use&& use) {
    std::visit(
        [&](auto m) {
            // String members are filtered out at compile time, so `use` is instantiated only for
            // integer members and is never called for a string-member field.
            if constexpr (!std::is_same_v<decltype(m), Member<std::string>>) use(m);
        },
        f.member);
}

void showField(const PatientForm& form, const Field& f, const Person& r) {
    switch (f.kind) {
        case Kind::Line:
        case Kind::Attribute:
            // std::get on the wrong alternative throws, so a field's kind must match the type of
            // its member.
            form.text(f.name)->setText(qs(r.*std::get<Member<std::string>>(f.member)));
            break;
        case Kind::Memo:
            form.memo(f.name)->setPlainText(qs(r.*std::get<Member<std::string>>(f.member)));
            break;
        case Kind::Date:
            form.date(f.name)->setDate(r.*std::get<Member<std::int32_t>>(f.member));
            break;
        case Kind::Number:
            withNumber(f, [&](auto m) { form.number(f.name)->setValue(r.*m); });
            break;
        case Kind::Choice: {
            // A value that no option has shows the first.
            QAbstractButton* b = option(form, f, r.*std::get<Member<std::uint8_t>>(f.member));
            (b ? b : option(form, f, 1))->setChecked(true);
            break;
        }
    }
}

// Texts of a line lose their trailing blanks; a memo is taken as it stands.
void readField(const PatientForm& form, const Field& f, Person& r) {
    switch (f.kind) {
        case Kind::Line:
        case Kind::Attribute:
            r.*std::get<Member<std::string>>(f.member) = str(form.text(f.name)->text());
            break;
        case Kind::Memo:
            r.*std::get<Member<std::string>>(f.member) =
                form.memo(f.name)->toPlainText().toStdString();
            break;
        case Kind::Date:
            r.*std::get<Member<std::int32_t>>(f.member) = form.date(f.name)->date();
            break;
        case Kind::Number:
            withNumber(f, [&](auto m) {
                using Value = std::remove_reference_t<decltype(r.*m)>;
                // The spin box value is converted to the member's own integer type before it is
                // stored.
                r.*m = Value(form.number(f.name)->value());
            });
            break;
        case Kind::Choice:
            // With no option checked this stores 1, the same default that sex() and factorMode()
            // give.
            r.*std::get<Member<std::uint8_t>>(f.member) = std::uint8_t(checkedOption(form, f));
            break;
    }
}

// PASSGROUP from the record's birth data.
lomtan::PassGroup passGroup(const dictionary::PersonRecord& r) {
    // Copies only the birth date, sex, birth time and the four birthplace coordinates; the place
    // name is left out.
    lomtan::PassGroup p;
    p.BIRTHDAY = r.BIRTHDAY;
    p.SEX = r.SEX;
    p.BIRTHDHOUR = r.BIRTHDHOUR;
    p.BIRTHDMIN = r.BIRTHDMIN;
    p.F01 = r.F01;
    p.F02 = r.F02;
    p.F03 = r.F03;
    p.F04 = r.F04;
    return p;
}

// CREATEINFOLOMTAN: the synthesis library recomputes the group; on its failure the group is
// all zeros, without a message.
void createInfoLomtan(dictionary::PersonRecord& r) {
    // The pass group is serialized into one buffer and the record's current group into another,
    // and both go to LOMTAN with their sizes. A non-zero result means the group buffer is read
    // back into the record.
    std::array<std::uint8_t, lomtan::kPassGroupBytes> pass{};
    lomtan::writeBytes(passGroup(r), pass);
    std::array<std::uint8_t, lomtan::kLomtanGroupBytes> group{};
    lomtan::writeBytes(r.LOMTANGROUP, group);
    if (lomtan::LOMTAN(std::int32_t(pass.size()), pass.data(), std::int32_t(group.size()),
                       group.data()) == 0) {
        r.LOMTANGROUP = lomtan::LomtanGroup{};
        return;
    }
    r.LOMTANGROUP = lomtan::readLomtanGroup(group);
}

}  // namespace

// Looks for each field's control by name and by the class that control() or options() creates, so
// a control of another class counts as missing. A choice counts as placed when its option 1
// exists.
QStringList unplacedFields(const QWidget& form) {
    QStringList missing;
    for (const Field& f : kFields) {
        const QString name = QString::fromLatin1(f.name);
        bool placed = false;
        switch (f.kind) {
            case Kind::Line:
            case Kind::Attribute:
                placed = form.findChild<QLineEdit*>(name) != nullptr;
                break;
            case Kind::Memo:
                placed = form.findChild<QPlainTextEdit*>(name) != nullptr;
                break;
            case Kind::Date:
                placed = form.findChild<shell::DateField*>(name) != nullptr;
                break;
            case Kind::Number:
                placed = form.findChild<QSpinBox*>(name) != nullptr;
                break;
            case Kind::Choice:
                placed = option(form, f, 1) != nullptr;
                break;
        }
        if (!placed) missing << name;
    }
    return missing;
}

void requireEveryFieldPlaced(const QWidget& form) {
    if (const QStringList missing = unplacedFields(form); !missing.isEmpty()) {
        // Names every missing field at once before ending the program.
        qFatal("The patient form's tabs place no control for its fields %s",
               qPrintable(missing.join(QStringLiteral(", "))));
    }
}

// ---- PatientForm -----------------------------------------------------------------------

PatientForm::PatientForm(shell::Services& services, dictionary::Session& tables,
                         shell::Request request, std::optional<dictionary::RowId> patient,
                         QWidget* parent)
    : shell::RecordForm(services.shell().desktop(), request,
                        &services.history(QStringLiteral("UpdatePersons")), parent),
      services_(services),
      tables_(tables),
      diagnosisSource_({{QStringLiteral("Шифр МКБ-10"), 15, Qt::AlignLeft | Qt::AlignVCenter, true},
                        {QStringLiteral("Дата"), 12, Qt::AlignHCenter | Qt::AlignVCenter, true},
                        {QStringLiteral("Диагноз"), 60, Qt::AlignLeft | Qt::AlignVCenter, true}},
                       [](const dictionary::Stored<dictionary::DiagnosisRecord>& d) {
                           return QStringList{qs(d.record.DIAGNOSISCODE),
                                              qs(dictionary::formatDate(d.record.FIRSTDATE)),
                                              qs(d.record.DIAGNOSISNAME)};
                       }) {
    setObjectName(QStringLiteral("UpdatePersons"));
    // Only Insert and Change set a title here; any other request keeps the title it already has.
    switch (request) {
        case shell::Request::Insert:
            setWindowTitle(QStringLiteral("Регистрация пациента"));
            break;
        case shell::Request::Change:
            setWindowTitle(QStringLiteral("Пациент (просмотр)"));
            break;
        default:
            break;
    }

    // The record: primed for an insert, read otherwise.
    if (request == shell::Request::Insert) {
        // On failure the message is shown and open_ stays false; the number is drawn again by
        // createNumber and once more when the patient is stored.
        auto next = tables_.persons().nextAutoNumber();
        if (!next) {
            messages().inform(parent, shell::tableErrorText(next.error()),
                              desktop::MessageIcon::Exclamation);
        } else {
            loaded_.AN = *next;  // SEX and FACTORMODE start at 1
            // Today's date fills in the last visit of a new patient.
            loaded_.LASTINSPECTIONDATE = services_.desktop().today();
            open_ = true;
        }
    } else if (patient) {
        // Two failures are told apart: an error reading the table, and a read that finds no row
        // with that id.
        auto found = tables_.persons().fetch(*patient, true);
        if (!found) {
            messages().inform(parent, shell::tableErrorText(found.error()),
                              desktop::MessageIcon::Exclamation);
        } else if (!*found) {
            messages().inform(parent, QStringLiteral("Запись не обнаружена."),
                              desktop::MessageIcon::Exclamation);
        } else {
            id_ = (*found)->id;
            loaded_ = (*found)->record;
            // A record without a photo shows an empty one.
            photo_ = loaded_.PHOTO.value_or(std::vector<std::uint8_t>{});
            open_ = true;
        }
    }

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    const char* tabNames[] = {"Общие сведения", "Паспортные данные", "Диагноз", "Прочие сведения"};
    // The four pages are built in tab order, and their fields are created inside the build methods
    // through control() and options().
    QWidget* pages[4];
    for (int i = 0; i < 4; ++i) {
        pages[i] = new QWidget(tabs_);
        tabs_->addTab(pages[i], QString::fromUtf8(tabNames[i]));
    }
    buildGeneralTab(pages[0]);
    buildPassportTab(pages[1]);
    buildDiagnosisTab(pages[2]);
    buildOtherTab(pages[3]);
    // Must follow all four build calls, because it checks that every kFields entry now has its
    // control.
    requireEveryFieldPlaced(*this);

    QPushButton* features =
        shell::commandButton(this, "features", QStringLiteral("Осо&бенности"),
                             style()->standardIcon(QStyle::SP_MessageBoxInformation));
    QPushButton* report =
        shell::commandButton(this, "report", QStringLiteral("От&чет"),
                             style()->standardIcon(QStyle::SP_FileDialogContentsView));
    const shell::FormButtons buttons = shell::formButtons(this);
    connect(features, &QPushButton::clicked, this, &PatientForm::showFeatures);
    connect(report, &QPushButton::clicked, this, &PatientForm::startReport);
    // Features and Report go in front of the standard form buttons.
    buttons.row->insertWidget(0, features);
    buttons.row->insertWidget(1, report);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(tabs_, 1);
    layout->addLayout(buttons.row);

    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    // Active anywhere in the form's window, whichever tab or control has focus.
    f2->setContext(Qt::WindowShortcut);
    connect(f2, &QShortcut::activated, this, &PatientForm::importRrFile);

    // Registers each watched field's control for change tracking: every option of a choice, or the
    // single named control otherwise. The calendar and pick-list buttons are not registered here.
    for (const Field& f : kFields) {
        if (!f.watched) continue;
        if (f.kind == Kind::Choice) {
            for (int v = 1; QAbstractButton* b = option(*this, f, v); ++v) watchField(b);
        } else {
            watchField(findChild<QWidget*>(QString::fromLatin1(f.name)));
        }
    }

    // Fields are filled before the number is generated, so on an insert createNumber's text
    // replaces whatever showRecord put in NUMBER.
    showRecord();
    reloadDiagnoses();
    if (request == shell::Request::Insert) {
        createNumber();
    } else {
        // Outside an insert the registration number cannot be edited or regenerated, and the paid
        // flag is frozen.
        text("NUMBER")->setEnabled(false);
        tool("numberButton")->setEnabled(false);
        paid_->setEnabled(false);
    }
    if (request == shell::Request::View) {
        // A View request makes every text, memo and spin control read-only, and disables every
        // tool button, every option and the photo panel.
        for (QLineEdit* e : findChildren<QLineEdit*>()) e->setReadOnly(true);
        for (QPlainTextEdit* m : findChildren<QPlainTextEdit*>()) m->setReadOnly(true);
        for (QAbstractSpinBox* s : findChildren<QAbstractSpinBox*>()) s->setReadOnly(true);
        for (QToolButton* b : findChildren<QToolButton*>()) b->setEnabled(false);
        for (QAbstractButton* b : sexGroup_->buttons()) b->setEnabled(false);
        for (QAbstractButton* b : stageGroup_->buttons()) b->setEnabled(false);
        photoPanel_->setEnabled(false);
    }
    showPhoto();
    // Cleared after all fields are filled and the number is generated, so the form opens marked as
    // unchanged.
    setDirty(false);
    resize(sizeHint());
    desktop::restorePlacement(this, services_.shell().settings(), kSection);
    // The operator types the surname first.
    tabs_->setCurrentIndex(0);
    text("FIRSTNAME")->setFocus();
    desktop::setHelpPage(this, QStringLiteral("patient.html"));
}

void PatientForm::buildGeneralTab(QWidget* tab) {
    QWidget* number = control(tab, "NUMBER").field;
    QToolButton* numberButton =
        shell::ellipsisButton(tab, "numberButton", QStringLiteral("Сформировать рег. номер"));
    // The paid box is TYPENUMBER. It is checked before its toggled signal is connected, so
    // building the form does not generate a number early.
    paid_ = new QCheckBox(QStringLiteral("Платный"), tab);
    paid_->setObjectName(QStringLiteral("TYPENUMBER"));
    paid_->setChecked(true);  // TYPENUMBER starts 1 each time the form opens
    connect(numberButton, &QToolButton::clicked, this, &PatientForm::generateNumber);
    // Toggling paid regenerates the number; createNumber does this only for an insert.
    connect(paid_, &QCheckBox::toggled, this, &PatientForm::createNumber);

    QWidget* first = control(tab, "FIRSTNAME").field;
    QWidget* second = control(tab, "SECONDNAME").field;
    QWidget* last = control(tab, "LASTNAME").field;

    auto* sexBox = new QGroupBox(QStringLiteral("Пол"), tab);
    // The options get ids 1 and 2, the values stored in SEX.
    sexGroup_ = options(sexBox, "SEX", {"Мужской", "Женский"});
    auto* sexLayout = new QHBoxLayout(sexBox);
    for (QAbstractButton* b : sexGroup_->buttons()) sexLayout->addWidget(b);
    sexLayout->addStretch(1);

    const auto [birthday, birthdayButton] = control(tab, "BIRTHDAY");
    QWidget* hour = control(tab, "BIRTHDHOUR").field;
    QWidget* minute = control(tab, "BIRTHDMIN").field;

    auto* place = new QGroupBox(QStringLiteral("Место рождения"), tab);
    QWidget* city = control(place, "F00").field;
    QPushButton* change = shell::commandButton(place, "cityChange", QStringLiteral("Изм&енить"),
                                               desktop::icons::edit());
    QPushButton* remove = shell::commandButton(place, "cityDelete", QStringLiteral("&Удалить"),
                                               style()->standardIcon(QStyle::SP_TrashIcon));
    connect(change, &QPushButton::clicked, this, &PatientForm::chooseBirthPlace);
    connect(remove, &QPushButton::clicked, this, &PatientForm::clearBirthPlace);
    QWidget* coords[4];
    const char* coordNames[] = {"F01", "F02", "F03", "F04"};
    // F01 to F04 are the longitude degrees and minutes, then the latitude degrees and minutes, in
    // the order the grid below places them.
    for (int i = 0; i < 4; ++i) coords[i] = control(place, coordNames[i]).field;
    const auto unit = [place](const char* text) {
        return new QLabel(QString::fromUtf8(text), place);
    };
    auto* placeGrid = new QGridLayout(place);
    placeGrid->addLayout(row({city, change, remove}), 0, 0, 1, 2);
    placeGrid->addWidget(new QLabel(QStringLiteral("Долгота:"), place), 1, 0);
    placeGrid->addLayout(row({coords[0], unit("град."), coords[1], unit("мин.")}), 1, 1);
    placeGrid->addWidget(new QLabel(QStringLiteral("Широта:"), place), 2, 0);
    placeGrid->addLayout(row({coords[2], unit("град."), coords[3], unit("мин.")}), 2, 1);
    placeGrid->setColumnStretch(1, 1);

    photoPanel_ = new PhotoPanel(tab);
    connect(photoPanel_, &PhotoPanel::leftClicked, this, &PatientForm::choosePhoto);
    // The menu is built for each request and deleted once its modal exec returns.
    connect(photoPanel_, &PhotoPanel::menuRequested, this, [this](const QPoint& at) {
        QMenu* menu = photoMenu();
        menu->exec(at);
        delete menu;
    });

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    const auto label = [tab](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), tab);
        l->setBuddy(buddy);
        return l;
    };
    // r counts grid rows. The photo spans rows 0 to 5 in column 2, beside the number, the three
    // names, sex and birthday, and the birthplace box takes the full width below them.
    int r = 0;
    grid->addWidget(label("Рег. &номер:", number), r, 0);
    grid->addLayout(row({number, numberButton, paid_}), r++, 1);
    grid->addWidget(label("&Фамилия:", first), r, 0);
    grid->addWidget(first, r++, 1, Qt::AlignLeft);
    grid->addWidget(label("&Имя:", second), r, 0);
    grid->addWidget(second, r++, 1, Qt::AlignLeft);
    grid->addWidget(label("&Отчество:", last), r, 0);
    grid->addWidget(last, r++, 1, Qt::AlignLeft);
    grid->addWidget(sexBox, r++, 0, 1, 2);
    grid->addWidget(label("Дата &рождения:", birthday), r, 0);
    grid->addLayout(row({birthday, birthdayButton, hour, new QLabel(QStringLiteral("час."), tab),
                         minute, new QLabel(QStringLiteral("мин."), tab)}),
                    r++, 1);
    grid->addWidget(photoPanel_, 0, 2, 6, 1, Qt::AlignTop | Qt::AlignRight);
    grid->addWidget(place, r++, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    // The stretch row after the last one keeps the fields at the top of the tab.
    grid->setRowStretch(r, 1);
    auto* outer = new QVBoxLayout(tab);
    outer->addLayout(grid);
}

void PatientForm::buildPassportTab(QWidget* tab) {
    QWidget* serie = control(tab, "SERIEPASSPORT").field;
    QWidget* number = control(tab, "NUMBERPASSPORT").field;
    QWidget* issued = control(tab, "MEMOPASSPORT").field;
    QWidget* home = control(tab, "HOMEPHONE").field;
    QWidget* work = control(tab, "WORKPHONE").field;
    QWidget* fax = control(tab, "FAX").field;
    QWidget* address = control(tab, "ADDRESS").field;
    QWidget* policySerie = control(tab, "SERIEINSURANCEPOLICY").field;
    QWidget* policyNumber = control(tab, "NUMBERINSURANCEPOLICY").field;
    const auto [policyDate, policyDateButton] = control(tab, "DATEINSURANCEPOLICY");
    QWidget* insurer = control(tab, "INSURANCECOMPANY").field;

    const auto label = [tab](const char* text) { return new QLabel(QString::fromUtf8(text), tab); };
    // Captions sit in column 0 and fields in column 1; the captions of memos are top-aligned so
    // they line up with the first text line.
    auto* grid = new QGridLayout(tab);
    grid->setHorizontalSpacing(8);
    int r = 0;
    grid->addWidget(label("Паспорт:"), r, 0);
    grid->addLayout(row({label("серия"), serie, label("номер"), number}), r++, 1);
    grid->addWidget(label("Когда и кем выдан:"), r, 0, Qt::AlignTop);
    grid->addWidget(issued, r++, 1);
    grid->addWidget(label("Телефон:"), r, 0);
    grid->addLayout(row({label("дом."), home, label("раб."), work, label("факс"), fax}), r++, 1);
    grid->addWidget(label("Адрес:"), r, 0, Qt::AlignTop);
    grid->addWidget(address, r++, 1);
    grid->addWidget(label("Страховой полис:"), r, 0);
    grid->addLayout(row({label("серия"), policySerie, label("номер"), policyNumber}), r++, 1);
    grid->addWidget(label("Дата выдачи полиса:"), r, 0);
    grid->addLayout(row({policyDate, policyDateButton}), r++, 1);
    grid->addWidget(label("Страховая компания:"), r, 0);
    grid->addWidget(insurer, r++, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(r, 1);
}

void PatientForm::buildDiagnosisTab(QWidget* tab) {
    diagnosisList_ = new shell::BrowseList(tab);
    diagnosisList_->setObjectName(QStringLiteral("diagnoses"));
    // The list reads diagnoses from diagnosisSource_, whose three columns and row texts were set
    // in the constructor.
    diagnosisList_->setSource(&diagnosisSource_);
    // Double-click opens the same view as the View button.
    connect(diagnosisList_, &QAbstractItemView::doubleClicked, this, &PatientForm::changeDiagnosis);
    QPushButton* add = shell::commandButton(tab, "diagnosisAdd", QStringLiteral("&Добавить"),
                                            desktop::icons::add());
    QPushButton* view = shell::commandButton(tab, "diagnosisChange", QStringLiteral("&Просмотр"),
                                             desktop::icons::edit());
    QPushButton* remove = shell::commandButton(tab, "diagnosisDelete", QStringLiteral("Уда&лить"),
                                               style()->standardIcon(QStyle::SP_TrashIcon));
    connect(add, &QPushButton::clicked, this, &PatientForm::addDiagnosis);
    connect(view, &QPushButton::clicked, this, &PatientForm::changeDiagnosis);
    connect(remove, &QPushButton::clicked, this, &PatientForm::deleteDiagnosis);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(diagnosisList_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(view);
    buttons->addWidget(remove);
    layout->addLayout(buttons);
}

void PatientForm::buildOtherTab(QWidget* tab) {
    auto* main = new QGroupBox(QStringLiteral("Основные параметры"), tab);
    auto* mainGrid = new QGridLayout(main);
    // Places an attribute field and its pick-list button in one grid row, with a caption in column
    // 0 only when a label is given.
    const auto attribute = [this](QWidget* parent, QGridLayout* grid, int r, const char* label,
                                  const char* field) {
        const auto [e, b] = control(parent, field);
        if (label) grid->addWidget(new QLabel(QString::fromUtf8(label), parent), r, 0);
        grid->addLayout(row({e, b}), r, 1);
    };
    attribute(main, mainGrid, 0, "Тема:", "THEME");
    attribute(main, mainGrid, 1, "Группа:", "GROUPNAME");
    attribute(main, mainGrid, 2, "Фактор:", "FACTOR");
    auto* stageBox = new QGroupBox(QStringLiteral("Стадия"), main);
    auto* stageLayout = new QVBoxLayout(stageBox);
    // The stage options get ids 1 to 3, the values stored in FACTORMODE.
    stageGroup_ = options(stageBox, "FACTORMODE", {"Фон", "Во время", "После эксперимента"});
    for (QAbstractButton* b : stageGroup_->buttons()) stageLayout->addWidget(b);
    mainGrid->addWidget(stageBox, 0, 2, 3, 1);
    mainGrid->setColumnStretch(1, 1);

    auto* extra = new QGroupBox(QStringLiteral("Дополнительные параметры"), tab);
    auto* extraGrid = new QGridLayout(extra);
    attribute(extra, extraGrid, 0, nullptr, "RESERVE1");
    attribute(extra, extraGrid, 1, nullptr, "RESERVE2");
    attribute(extra, extraGrid, 2, nullptr, "RESERVE3");

    QWidget* comment = control(tab, "COMMENT").field;
    // The fixed height from memoField becomes the minimum, and the maximum is lifted so the
    // comment grows with the tab.
    comment->setMinimumHeight(comment->height());
    comment->setMaximumHeight(QWIDGETSIZE_MAX);
    const auto [lastVisit, lastVisitButton] = control(tab, "LASTINSPECTIONDATE");

    auto* top = new QHBoxLayout;
    top->addWidget(main, 3);
    top->addWidget(extra, 2);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("Дополнительные сведения о пациенте:"), tab));
    layout->addWidget(comment, 1);
    layout->addLayout(row({new QLabel(QStringLiteral("Дата последнего обращения:"), tab), lastVisit,
                           lastVisitButton}));
}

PatientForm::Control PatientForm::control(QWidget* parent, const char* name) {
    const Field& f = fieldNamed(name);
    // Each control's object name is the field's name, which is how text(), date(), number() and
    // memo() find it later.
    switch (f.kind) {
        case Kind::Line:
            return {shell::lineField(parent, f.name, f.chars, f.shown), nullptr};
        case Kind::Memo:
            return {memoField(parent, f.name, f.chars, f.shown), nullptr};
        case Kind::Number:
            return {shell::spinField(parent, f.name, f.low, f.high), nullptr};
        case Kind::Date: {
            auto* d = new shell::DateField(parent);
            d->setObjectName(QString::fromLatin1(f.name));
            // The button is named after the field with "Button" appended. The lambda keeps the
            // field's name, a string literal from kFields, and looks the field up again on each
            // click.
            QToolButton* b =
                shell::ellipsisButton(parent, buttonName(f).c_str(), QStringLiteral("Календарь"));
            connect(b, &QToolButton::clicked, this, [this, name = f.name] { pickDate(name); });
            return {d, b};
        }
        case Kind::Attribute: {
            QLineEdit* e = shell::lineField(parent, f.name, f.chars, f.shown);
            QToolButton* b = shell::ellipsisButton(parent, buttonName(f).c_str(),
                                                   QStringLiteral("Список значений"));
            connect(b, &QToolButton::clicked, this, [this, name = f.name] { pickAttribute(name); });
            return {e, b};
        }
        case Kind::Choice:
            // Choices have several buttons and are built by options(), so reaching the end here
            // ends the program.
            break;  // options()
    }
    qFatal("The patient form's field %s is a choice: its layout places options, not one control",
           f.name);
}

QButtonGroup* PatientForm::options(QWidget* box, const char* name,
                                   std::initializer_list<const char*> captions) {
    const Field& f = fieldNamed(name);
    // Asking for options of a field that is not a choice ends the program.
    if (f.kind != Kind::Choice) {
        qFatal("The patient form's field %s is not a choice: its layout places no options for it",
               f.name);
    }
    auto* group = new QButtonGroup(this);
    int value = 0;
    for (const char* caption : captions) {
        auto* b = new QRadioButton(QString::fromUtf8(caption), box);
        // The first caption becomes option 1. The object name and the group id carry the same
        // number, so "FACTORMODE3" has id 3.
        b->setObjectName(QString::fromLatin1(f.name) + QString::number(++value));
        group->addButton(b, value);
    }
    return group;
}

QLineEdit* PatientForm::text(const char* field) const {
    // Finds a control by object name among all of the form's descendants; gives null when no
    // control of that class has the name.
    return findChild<QLineEdit*>(QString::fromLatin1(field));
}
shell::DateField* PatientForm::date(const char* field) const {
    return findChild<shell::DateField*>(QString::fromLatin1(field));
}
QSpinBox* PatientForm::number(const char* field) const {
    return findChild<QSpinBox*>(QString::fromLatin1(field));
}
QPlainTextEdit* PatientForm::memo(const char* field) const {
    return findChild<QPlainTextEdit*>(QString::fromLatin1(field));
}
QPushButton* PatientForm::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}
QToolButton* PatientForm::tool(const char* name) const {
    return findChild<QToolButton*>(QString::fromLatin1(name));
}

int PatientForm::sex() const {
    // checkedId is -1 when no option is checked, and that reads as 1.
    return std::max(1, sexGroup_->checkedId());
}
void PatientForm::setSex(int sex) {
    // An id with no option leaves the current choice as it is.
    if (QAbstractButton* b = sexGroup_->button(sex)) b->setChecked(true);
}
int PatientForm::factorMode() const {
    return std::max(1, stageGroup_->checkedId());
}

void PatientForm::showRecord() {
    for (const Field& f : kFields) showField(*this, f, loaded_);
}

void PatientForm::showPhoto() {
    QImage image;
    // An empty photo shows a null image, and data that QImage cannot decode also leaves it null.
    if (!photo_.empty()) {
        image.loadFromData(photo_.data(), int(photo_.size()));
    }
    photoPanel_->setPicture(image);
}

dictionary::PersonRecord PatientForm::recordFromFields() const {
    // Starts from loaded_, so members that have no field on the form keep their loaded values.
    dictionary::PersonRecord r = loaded_;
    for (const Field& f : kFields) readField(*this, f, r);
    // The photo goes with the record only when it was changed; otherwise the stored one stays.
    if (request() == shell::Request::Insert) {
        // A new patient always carries the photo, empty or not.
        r.PHOTO = photo_;
    } else {
        // nullopt leaves the stored photo untouched; photoChanged_ is reset after each successful
        // save.
        r.PHOTO = photoChanged_ ? std::optional(photo_) : std::nullopt;
    }
    // The synthesis group is recomputed from the birth data just read.
    createInfoLomtan(r);
    return r;
}

// ---- registration number ---------------------------------------------------------------

void PatientForm::createNumber() {
    if (request() != shell::Request::Insert) return;
    // The running number as the table has it now, not as it was when the form opened.
    auto next = tables_.persons().nextAutoNumber();
    // On failure the message is shown and the number is built from the previous AN.
    if (next) {
        loaded_.AN = *next;
    } else {
        messages().inform(this, shell::tableErrorText(next.error()),
                          desktop::MessageIcon::Exclamation);
    }
    // The text is remembered so insertPatient can tell a generated number from one the operator
    // typed.
    generatedNumber_ =
        qs(registry::createNumber(loaded_.AN, services_.desktop().today(), paid_->isChecked()));
    text("NUMBER")->setText(generatedNumber_);
}

void PatientForm::generateNumber() {
    desktop::MessageBoxRequest r;
    r.text = QStringLiteral("Сгенерировать регистрационный номер ?");
    r.caption = QStringLiteral("Дорсен");
    r.icon = desktop::MessageIcon::Exclamation;
    r.buttons = desktop::MessageButton::Yes | desktop::MessageButton::No;
    r.defaultButton = desktop::MessageButton::Yes;
    // Yes is the default button, and only Yes regenerates the number.
    if (messages().show(this, r) == desktop::MessageButton::Yes) createNumber();
}

// ---- birth place -----------------------------------------------------------------------

void PatientForm::chooseBirthPlace() {
    const auto city = browseCity(services_, tables_, this);
    // A cancelled pick changes nothing.
    if (!city) return;
    text("F00")->setText(qs(city->F00));
    number("F01")->setValue(city->F01);
    number("F02")->setValue(city->F02);
    number("F03")->setValue(city->F03);
    number("F04")->setValue(city->F04);
}

void PatientForm::clearBirthPlace() {
    text("F00")->clear();
    // Empties the city name and zeroes all four coordinates.
    for (const char* f : {"F01", "F02", "F03", "F04"}) number(f)->setValue(0);
}

// ---- synthesis library and reports -----------------------------------------------------

void PatientForm::showFeatures() {
    // Uses the birth data as it stands on the form, not as stored.
    services_.viewLomtanInfo(this, passGroup(recordFromFields()));
    // Focus returns to the button after the viewer closes.
    button("features")->setFocus();
}

void PatientForm::startReport() {
    const dictionary::PersonRecord r = recordFromFields();
    // Only report kinds 1 to 3 start a program; any other value just returns focus to the button.
    const int kind = getReportNumber(services_, this);
    if (kind >= 1 && kind <= 3) {
        const QString name = shell::reportProgramName(kind);
        QString folder = QString::fromStdString(services_.shell().workingFolder().string());
        // An empty working folder falls back to the process's current directory.
        if (folder.isEmpty()) folder = QDir::currentPath();
        // Installed with this program; never the one a working folder may hold.
        const QString program = QFile::decodeName(
            platform::programs::findInstalled(QFile::encodeName(name).toStdString()).c_str());
        // The report program gets two arguments: the number on the form and the path of the
        // settings file.
        const QStringList arguments{
            qs(r.NUMBER), QString::fromStdString(services_.shell().settings().fileName().string())};
        // Not finding the program and failing to start it give different messages.
        if (program.isEmpty()) {
            messages().inform(this, QStringLiteral("Программа отчета «%1» не найдена.").arg(name),
                              desktop::MessageIcon::Exclamation);
        } else if (!services_.startProgram(program, arguments, folder)) {
            messages().inform(
                this, QStringLiteral("Не удалось запустить программу отчета «%1».").arg(name),
                desktop::MessageIcon::Exclamation);
        }
    }
    button("report")->setFocus();
}

// ---- pickers ---------------------------------------------------------------------------

void PatientForm::pickDate(const char* field) {
    const Field* f = findField(field, Kind::Date);
    if (!f) return;
    shell::DateField* d = date(f->name);
    // The calendar offers today only for fields marked calendarToday; 0 is passed otherwise.
    d->setDate(services_.calendar(this, d->date(), QString::fromUtf8(f->title),
                                  f->calendarToday ? services_.desktop().today() : 0));
}

void PatientForm::pickAttribute(const char* field) {
    const Field* f = findField(field, Kind::Attribute);
    if (!f) return;
    // Opens the attribute's list file, limited to the field's width in characters.
    const QString picked = services_.desktop().pickList(
        this, QString::fromLatin1(dictionary::pickListOf(f->attribute).fileName), f->chars);
    // An empty pick keeps the field's text.
    if (!picked.isEmpty()) text(f->name)->setText(picked);
}

// ---- saving ----------------------------------------------------------------------------

bool PatientForm::insertPatient(dictionary::PersonRecord& record) {
    // A number the form generated is drawn again as the patient is stored: another
    // workstation may have taken the one shown. A number the operator typed stays.
    std::optional<NumberRule> rule;
    // Compares with the text createNumber last put in NUMBER. Any edit to the number makes it a
    // typed one, which is kept as it is.
    if (record.NUMBER == generatedNumber_.toStdString()) {
        // The rule carries today's date and the paid flag, so storeNewPatient can build the number
        // again from the AN it draws.
        rule = NumberRule{services_.desktop().today(), paid_->isChecked()};
    }
    // The diagnoses entered meanwhile join the patient under his final number.
    std::vector<dictionary::DiagnosisRecord> diagnoses;
    // pending_ holds diagnoses added before the patient existed. Copies of them are passed on and
    // get the final number in the same transaction as the patient.
    for (const auto& p : pending_) diagnoses.push_back(p.record);
    auto id = storeNewPatient(tables_, record, rule, diagnoses);
    if (!id) {
        // The error is shown together with the table paths, and false is returned.
        messages().inform(this, shell::tableErrorText(id.error(), tables_.paths()),
                          desktop::MessageIcon::Exclamation);
        return false;
    }
    // From here on the form edits the stored row. The number shown is the one actually stored,
    // which may differ from the one generated earlier.
    id_ = *id;
    loaded_.AN = record.AN;
    text("NUMBER")->setText(qs(record.NUMBER));
    return true;
}

bool PatientForm::save() {
    // Only an insert checks for a blank number, since a stored card has the number field disabled.
    if (request() == shell::Request::Insert && shell::clipped(text("NUMBER")->text()).isEmpty()) {
        // A blank number would link this patient to every other patient without one.
        messages().inform(this, QStringLiteral("Не указан регистрационный номер пациента."),
                          desktop::MessageIcon::Exclamation);
        tabs_->setCurrentIndex(0);
        text("NUMBER")->setFocus();
        return false;
    }
    // Dates are checked in kFields order. The first invalid one is shown: its tab is brought
    // forward and the field gets focus.
    for (const Field& f : kFields) {
        if (f.kind != Kind::Date) continue;
        shell::DateField* d = date(f.name);
        if (d->isValid()) continue;
        messages().inform(this, QStringLiteral("Неверная дата."),
                          desktop::MessageIcon::Exclamation);
        for (int i = 0; i < tabs_->count(); ++i) {
            if (tabs_->widget(i)->isAncestorOf(d)) tabs_->setCurrentIndex(i);
        }
        d->setFocus();
        return false;
    }
    // A card without any name and birthday is nobody: stored new, it would stand in the list as
    // a patient and refuse the next blank card as his duplicate, and a named patient cleared to
    // it would no longer be told from anyone. A stored card that had none already (from an older
    // table, or one a calling program shares) is changed as any other card.
    const auto blank = [](const QString& surname, const QString& name, const QString& patronymic,
                          std::int32_t birthday) {
        return shell::clipped(surname).isEmpty() && shell::clipped(name).isEmpty() &&
               shell::clipped(patronymic).isEmpty() && birthday == 0;
    };
    // Example: a stored card with every name empty and BIRTHDAY 0 skips the next check, while a
    // new card with the same values is refused.
    const bool storedBlank =
        request() != shell::Request::Insert && blank(qs(loaded_.FIRSTNAME), qs(loaded_.SECONDNAME),
                                                     qs(loaded_.LASTNAME), loaded_.BIRTHDAY);
    if (!storedBlank && blank(text("FIRSTNAME")->text(), text("SECONDNAME")->text(),
                              text("LASTNAME")->text(), date("BIRTHDAY")->date())) {
        messages().inform(this,
                          QStringLiteral("Укажите фамилию, имя, отчество или дату рождения "
                                         "пациента."),
                          desktop::MessageIcon::Exclamation);
        tabs_->setCurrentIndex(0);
        text("FIRSTNAME")->setFocus();
        return false;
    }
    // Names are stored without trailing blanks; the synthesis values are recomputed.
    dictionary::PersonRecord r = recordFromFields();
    if (request() == shell::Request::Insert) {
        if (!insertPatient(r)) return false;
    } else if (dictionary::Status st = tables_.persons().update(id_, r); !st) {
        messages().inform(this, shell::tableErrorText(st.error(), tables_.paths()),
                          desktop::MessageIcon::Exclamation);
        return false;
    }
    // After a successful save the saved record becomes the new baseline: pending diagnoses are
    // dropped and the photo counts as unchanged.
    loaded_ = r;
    pending_.clear();
    photoChanged_ = false;
    return true;
}

void PatientForm::resumeEditing() {
    tabs_->setCurrentIndex(0);
    QLineEdit* number = text("NUMBER");
    (number->isEnabled() ? number : text("FIRSTNAME"))->setFocus();
}

void PatientForm::done(int r) {
    // The placement is saved however the form closes.
    desktop::savePlacement(this, services_.shell().settings(), kSection);
    shell::RecordForm::done(r);
}

bool deletePatient(shell::Services& services, dictionary::Session& tables,
                   dictionary::RowId patient, QWidget* parent) {
    // Nothing is removed unless the operator confirms; false means the deletion was declined or
    // failed.
    if (!shell::confirmDelete(services.shell().desktop(), parent)) return false;
    if (dictionary::Status st = tables.persons().remove(patient); !st) {
        services.shell().desktop().inform(parent, shell::tableErrorText(st.error()),
                                          desktop::MessageIcon::Exclamation);
        return false;
    }
    return true;
}

}  // namespace korvan::registry
