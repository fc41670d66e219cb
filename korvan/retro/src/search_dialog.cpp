/*
 * Builds the retrospective search dialog and the hour-and-minute field it uses. The constructor
 * clears the module's previous result, lays out the patient, examination date, time, birthday, sex
 * and attribute criteria from an opening CriteriaForm, and connects every tick to applyEnabling.
 * applyEnabling reads the whole form back and enables controls as enabledControls decides.
 * search() reads the form, runs a modal SearchProgress over it and copies the summary and the
 * found queue into the shared RetroState, accepting only when rows were found. done() clears the
 * result on any close that is not an accept and saves the window placement.
 */
#include "korvan/retro/search_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "desktop/placement.h"
#include "dictionary/dates.h"
#include "korvan/retro/notices.h"
#include "korvan/retro/patient_picker.h"
#include "korvan/retro/search_progress.h"
#include "korvan/shell/fields.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "korvan/shell/table_errors.h"

namespace korvan::retro {
namespace {

// Settings section for this dialog's placement; the constructor restores it and done() saves it.
const char* const kSection = dictionary::settings::section::kSearchForRetro;

// Shorthand for QString::fromStdString, which reads the bytes as UTF-8.
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The caption of each attribute's tick; its controls are named after its stored field.
struct AttributeTick {
    Attribute attribute;
    const char* caption;
};
// Indexed by the integer value of Attribute: the constructor uses entry a as the caption of
// Attribute(a), so the table order must follow the enumeration, as the static_assert below checks.
constexpr AttributeTick kAttributeTicks[] = {
    {Attribute::Theme, "Тема"},  {Attribute::GroupName, "Группа"}, {Attribute::Factor, "Фактор"},
    {Attribute::Reserve1, "1:"}, {Attribute::Reserve2, "2:"},      {Attribute::Reserve3, "3:"},
};
static_assert(dictionary::inAttributeOrder(kAttributeTicks));

// Base object name of an attribute's controls. The value field takes this name, its tick adds
// "CHECK" and its list button adds "Button". applyEnabling finds them by the same names, so both
// places must use the same suffixes.
const char* controlName(int attribute) {
    return dictionary::pickListOf(Attribute(attribute)).field;
}

}  // namespace

// ---- TimeField -------------------------------------------------------------------------------

TimeField::TimeField(QWidget* parent) : QLineEdit(parent) {
    // Accepts up to two digits, an optional colon and up to two more digits, so partial input such
    // as "1" or "12:" can be typed. Whether the text is a time is decided by parse.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(R"(\d{0,2}(:\d{0,2})?)")), this));
    setPlaceholderText(QStringLiteral("чч:мм"));
    // Five characters is exactly "hh:mm".
    setMaxLength(5);
    setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 16);
    // textEdited fires only on user edits, not on setText, so setClock's own text is not parsed
    // again. setClock stores clock_ directly instead.
    connect(this, &QLineEdit::textEdited, this, &TimeField::parse);
}

void TimeField::setClock(std::int32_t clock) {
    clock_ = clock;
    setText(qs(dictionary::formatTimeHm(clock)));
}

// Any text that is not hours, a colon and two minute digits within range yields clock 0, and so
// does an empty field. For example, "9:05" splits into "9" and "05", giving h=9 and m=5 and then
// clockValue(9,5,0). "9:5" fails the two-digit minute check and "24:00" fails the hour range.
void TimeField::parse(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    clock_ = 0;
    // The hour may have one digit, but the minutes must have two.
    if (parts.size() != 2 || parts[1].size() != 2) return;
    bool okH = false, okM = false;
    const int h = parts[0].toInt(&okH), m = parts[1].toInt(&okM);
    if (okH && okM && h >= 0 && h < 24 && m >= 0 && m < 60)
        clock_ = dictionary::clockValue(h, m, 0);
}

// ---- SearchDialog ----------------------------------------------------------------------------

SearchDialog::SearchDialog(shell::Services& services, RetroState& state,
                           dictionary::Session& tables, const Highlighted& highlighted,
                           const std::optional<Preselection>& preselection, QWidget* parent)
    : QDialog(parent), services_(services), state_(state), tables_(tables) {
    setObjectName(QStringLiteral("Search_For_Retro"));
    desktop::setHelpPage(this, QStringLiteral("retro.html"));
    setWindowTitle(QStringLiteral("Поиск записей в базе данных"));
    // Clearing the result on opening means that a dialog closed without a successful search leaves
    // no stale queue behind.
    state_.found = false;
    state_.queue.clear();
    // The starting values come from the module's saved ticks, the highlighted record and the
    // optional preselection.
    const CriteriaForm f = openingForm(state_.ticks, highlighted, preselection);

    // The helpers below give each control its object name. These names are the keys that form(),
    // applyEnabling and the lookup methods pass to findChild, so each must stay unique within the
    // dialog.
    const auto makeTick = [this](const char* name, const QString& text, bool on) {
        auto* t = new QCheckBox(text, this);
        t->setObjectName(QString::fromLatin1(name));
        t->setChecked(on);
        return t;
    };
    const auto label = [this](const char* name, const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setBuddy(buddy);
        return l;
    };
    const auto dateField = [this](const char* name, std::int32_t day) {
        auto* d = new shell::DateField(this);
        d->setObjectName(QString::fromLatin1(name));
        d->setDate(day);
        return d;
    };
    const auto timeField = [this](const char* name, std::int32_t clock) {
        auto* t = new TimeField(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setClock(clock);
        return t;
    };
    // Lays the widgets left to right and pushes them to the left with a trailing stretch.
    const auto row = [](std::initializer_list<QWidget*> widgets) {
        auto* h = new QHBoxLayout;
        h->setSpacing(4);
        for (QWidget* w : widgets) h->addWidget(w);
        h->addStretch(1);
        return h;
    };

    // The patient.
    QCheckBox* byPatient =
        makeTick("BYTEFIRSTNAME", QStringLiteral("По фамилии"), f.ticks.byPatient);
    number_ = shell::lineField(this, "LOC_NUMBER", dictionary::width::kNumber);
    // Number and surname are read-only; only choosePatient writes to them.
    number_->setReadOnly(true);
    number_->setText(qs(f.number));
    surname_ = shell::lineField(this, "LOC_FIRSTNAME", dictionary::width::kName);
    surname_->setReadOnly(true);
    surname_->setText(qs(f.surname));
    QToolButton* lookup =
        shell::ellipsisButton(this, "CALLLOOKUP", QStringLiteral("Выбор пациента"));
    auto* patientBox = new QGroupBox(QStringLiteral("Пациент"), this);
    auto* patientGrid = new QGridLayout(patientBox);
    patientGrid->addWidget(byPatient, 0, 0, 1, 2);
    patientGrid->addWidget(
        label("numberPrompt", QStringLiteral("Регистрационный  номер:"), number_), 1, 0);
    patientGrid->addLayout(row({number_, lookup}), 1, 1);
    patientGrid->addWidget(
        label("surnamePrompt", QStringLiteral("Фамилия Имя Отчество:"), surname_), 2, 0);
    patientGrid->addLayout(row({surname_}), 2, 1);
    patientGrid->setColumnStretch(1, 1);

    // Examination date and time of day.
    QCheckBox* byDate =
        makeTick("BYTERESDATE", QStringLiteral("По дате обследования"), f.ticks.byDate);
    resdate1_ = dateField("LOC_RESDATE1", f.resdateFrom);
    resdate2_ = dateField("LOC_RESDATE2", f.resdateTo);
    QToolButton* resdate1Button =
        shell::ellipsisButton(this, "resdate1Button", QStringLiteral("Календарь"));
    QToolButton* resdate2Button =
        shell::ellipsisButton(this, "resdate2Button", QStringLiteral("Календарь"));
    auto* dateBox = new QGroupBox(QStringLiteral("Дата обследования"), this);
    auto* dateGrid = new QGridLayout(dateBox);
    dateGrid->addWidget(byDate, 0, 0, 1, 2);
    dateGrid->addWidget(label("resdate1Prompt", QStringLiteral("с"), resdate1_), 1, 0);
    dateGrid->addLayout(row({resdate1_, resdate1Button}), 1, 1);
    dateGrid->addWidget(label("resdate2Prompt", QStringLiteral("по"), resdate2_), 2, 0);
    dateGrid->addLayout(row({resdate2_, resdate2Button}), 2, 1);

    QCheckBox* byTime = makeTick("BYTERESTIME", QStringLiteral("По времени"), f.ticks.byTime);
    restime1_ = timeField("LOC_RESTIME1", f.restimeFrom);
    restime2_ = timeField("LOC_RESTIME2", f.restimeTo);
    auto* timeBox = new QGroupBox(QStringLiteral("Время обследования"), this);
    auto* timeGrid = new QGridLayout(timeBox);
    timeGrid->addWidget(byTime, 0, 0, 1, 2);
    timeGrid->addWidget(label("restime1Prompt", QStringLiteral("с"), restime1_), 1, 0);
    timeGrid->addLayout(row({restime1_}), 1, 1);
    timeGrid->addWidget(label("restime2Prompt", QStringLiteral("по"), restime2_), 2, 0);
    timeGrid->addLayout(row({restime2_}), 2, 1);

    // Birthday and sex of the patients.
    QCheckBox* byBirthday =
        makeTick("BYTEBIRTHDAY", QStringLiteral("По дате рождения"), f.ticks.byBirthday);
    birthday1_ = dateField("LOC_BIRTHDAY1", f.birthdayFrom);
    birthday2_ = dateField("LOC_BIRTHDAY2", f.birthdayTo);
    QToolButton* birthday1Button =
        shell::ellipsisButton(this, "birthday1Button", QStringLiteral("Календарь"));
    QToolButton* birthday2Button =
        shell::ellipsisButton(this, "birthday2Button", QStringLiteral("Календарь"));
    auto* birthdayBox = new QGroupBox(QStringLiteral("Дата рождения"), this);
    auto* birthdayGrid = new QGridLayout(birthdayBox);
    birthdayGrid->addWidget(byBirthday, 0, 0, 1, 2);
    birthdayGrid->addWidget(label("birthday1Prompt", QStringLiteral("с"), birthday1_), 1, 0);
    birthdayGrid->addLayout(row({birthday1_, birthday1Button}), 1, 1);
    birthdayGrid->addWidget(label("birthday2Prompt", QStringLiteral("по"), birthday2_), 2, 0);
    birthdayGrid->addLayout(row({birthday2_, birthday2Button}), 2, 1);

    QCheckBox* bySex = makeTick("BYTESEX", QStringLiteral("По полу"), f.ticks.bySex);
    auto* sexOption = new QGroupBox(QStringLiteral("Пол"), this);
    sexOption->setObjectName(QStringLiteral("LOC_SEX"));
    male_ = new QRadioButton(QStringLiteral("Мужской"), sexOption);
    male_->setObjectName(QStringLiteral("sexMale"));
    female_ = new QRadioButton(QStringLiteral("Женский"), sexOption);
    female_->setObjectName(QStringLiteral("sexFemale"));
    (f.sex == 2 ? female_ : male_)->setChecked(true);
    auto* sexOptionLayout = new QVBoxLayout(sexOption);
    sexOptionLayout->addWidget(male_);
    sexOptionLayout->addWidget(female_);
    auto* sexBox = new QGroupBox(QStringLiteral("Пол пациента"), this);
    auto* sexLayout = new QVBoxLayout(sexBox);
    sexLayout->addWidget(bySex);
    sexLayout->addWidget(sexOption);
    sexLayout->addStretch(1);

    // The attributes of the examination.
    auto* attributeBox = new QGroupBox(QStringLiteral("Параметры обследования"), this);
    // This grid has no parent widget; it is put inside attributeColumn further down.
    auto* attributeGrid = new QGridLayout;
    auto* reserveBox = new QGroupBox(QStringLiteral("Доп. параметры"), attributeBox);
    auto* reserveGrid = new QGridLayout(reserveBox);
    // One tick, one value field and one list button for each attribute, all named from
    // controlName(a).
    for (int a = 0; a < kAttributes; ++a) {
        const AttributeCriterion& ac = f.attributes[std::size_t(a)];
        const QByteArray name(controlName(a));
        // The temporary QByteArray lives until the end of the call, and makeTick copies the name,
        // so the pointer does not outlive its data.
        attributeTicks_[a] = makeTick((name + "CHECK").constData(),
                                      QString::fromUtf8(kAttributeTicks[a].caption), ac.on);
        attributeValues_[a] =
            shell::lineField(this, controlName(a), dictionary::width::kAttribute, 12);
        attributeValues_[a]->setText(qs(ac.value));
        QToolButton* pick = shell::ellipsisButton(this, (name + "Button").constData(),
                                                  QStringLiteral("Выбор из списка"));
        // a is captured by value, so each button opens the list of its own attribute.
        connect(pick, &QToolButton::clicked, this, [this, a] { pickAttribute(Attribute(a)); });
        // Attribute ticks are not routed through follow below. They are not written to
        // state_.ticks and are only read back by form().
        connect(attributeTicks_[a], &QCheckBox::toggled, this, &SearchDialog::applyEnabling);
        // The first three attributes go to rows 0 to 2 of the main grid and the rest go to the
        // reserve box. For example, a=4 goes to reserveGrid row 1.
        QGridLayout* grid = a < 3 ? attributeGrid : reserveGrid;
        const int r = a < 3 ? a : a - 3;
        grid->addWidget(attributeTicks_[a], r, 0);
        grid->addLayout(row({attributeValues_[a], pick}), r, 1);
    }
    factorModeTick_ = makeTick("FACTORMODECHECK", QStringLiteral("Стадия"), f.factorModeOn);
    auto* factorModeOption = new QGroupBox(attributeBox);
    factorModeOption->setObjectName(QStringLiteral("FACTORMODE"));
    auto* factorModeLayout = new QVBoxLayout(factorModeOption);
    const QString modeTexts[3] = {QStringLiteral("Фон"), QStringLiteral("Во время"),
                                  QStringLiteral("После эксперимента")};
    for (int m = 0; m < 3; ++m) {
        factorModes_[m] = new QRadioButton(modeTexts[m], factorModeOption);
        factorModes_[m]->setObjectName(QStringLiteral("factorMode%1").arg(m + 1));
        factorModeLayout->addWidget(factorModes_[m]);
    }
    // The clamp makes sure a button is checked even for an out-of-range mode: 0 checks the first
    // button and 5 checks the third.
    factorModes_[std::clamp(int(f.factorMode), 1, 3) - 1]->setChecked(true);
    connect(factorModeTick_, &QCheckBox::toggled, this, &SearchDialog::applyEnabling);
    attributeGrid->setColumnStretch(1, 1);
    // Side by side, so that the dialog fits a 1024x768 screen: the attributes, the reserve
    // fields and the stage.
    auto* attributeColumn = new QVBoxLayout;
    attributeColumn->addLayout(attributeGrid);
    attributeColumn->addStretch(1);
    auto* stageColumn = new QVBoxLayout;
    stageColumn->addWidget(factorModeTick_);
    stageColumn->addWidget(factorModeOption);
    stageColumn->addStretch(1);
    auto* attributeRow = new QHBoxLayout(attributeBox);
    attributeRow->addLayout(attributeColumn, 1);
    attributeRow->addWidget(reserveBox, 0, Qt::AlignTop);
    attributeRow->addLayout(stageColumn);

    // The module's ticks are the module's state from the moment they change.
    const auto follow = [this](QCheckBox* t, bool SearchTicks::*flag) {
        connect(t, &QCheckBox::toggled, this, [this, flag](bool on) {
            state_.ticks.*flag = on;
            applyEnabling();
        });
    };
    follow(byPatient, &SearchTicks::byPatient);
    follow(byDate, &SearchTicks::byDate);
    follow(byTime, &SearchTicks::byTime);
    follow(byBirthday, &SearchTicks::byBirthday);
    follow(bySex, &SearchTicks::bySex);

    connect(lookup, &QToolButton::clicked, this, &SearchDialog::choosePatient);
    connect(resdate1Button, &QToolButton::clicked, this,
            [this] { pickDate(resdate1_, QStringLiteral("Дата обследования")); });
    connect(resdate2Button, &QToolButton::clicked, this,
            [this] { pickDate(resdate2_, QStringLiteral("Дата обследования")); });
    connect(birthday1Button, &QToolButton::clicked, this,
            [this] { pickDate(birthday1_, QStringLiteral("Дата рождения")); });
    connect(birthday2Button, &QToolButton::clicked, this,
            [this] { pickDate(birthday2_, QStringLiteral("Дата рождения")); });

    auto* searchButton = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                         QStringLiteral("  &Искать"), this);
    searchButton->setObjectName(QStringLiteral("search"));
    // Enter runs the search. Close has autoDefault turned off, so focusing it does not take Enter
    // away from Search.
    searchButton->setDefault(true);
    auto* closeButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                        QStringLiteral("&Закрыть"), this);
    closeButton->setObjectName(QStringLiteral("close"));
    closeButton->setAutoDefault(false);
    connect(searchButton, &QPushButton::clicked, this, &SearchDialog::search);
    // Closing goes through reject and then done(), which clears the result.
    connect(closeButton, &QPushButton::clicked, this, &SearchDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(searchButton);
    buttons->addWidget(closeButton);

    auto* grid = new QGridLayout;
    grid->addWidget(patientBox, 0, 0, 1, 2);
    grid->addWidget(dateBox, 1, 0);
    grid->addWidget(timeBox, 1, 1);
    grid->addWidget(birthdayBox, 2, 0);
    grid->addWidget(sexBox, 2, 1);
    grid->addWidget(attributeBox, 3, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The dialog takes the size of its layout and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Must run after every named control exists, because applyEnabling finds the controls by name.
    applyEnabling();
    desktop::restorePlacement(this, services_.shell().settings(), kSection);
}

// Returns the child with this object name, or null if there is none. form() dereferences the
// result without a check, so the names must match those given in the constructor.
QCheckBox* SearchDialog::tick(const char* name) const {
    return findChild<QCheckBox*>(QString::fromLatin1(name));
}

QToolButton* SearchDialog::tool(const char* name) const {
    return findChild<QToolButton*>(QString::fromLatin1(name));
}

QPushButton* SearchDialog::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

QLineEdit* SearchDialog::entry(const char* name) const {
    return findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Reads every control back into a CriteriaForm. The five ticks are listed in the field order of
// SearchTicks.
CriteriaForm SearchDialog::form() const {
    CriteriaForm f;
    f.ticks = {tick("BYTEFIRSTNAME")->isChecked(), tick("BYTERESDATE")->isChecked(),
               tick("BYTERESTIME")->isChecked(), tick("BYTEBIRTHDAY")->isChecked(),
               tick("BYTESEX")->isChecked()};
    f.number = number_->text().toStdString();
    f.surname = surname_->text().toStdString();
    f.resdateFrom = resdate1_->date();
    f.resdateTo = resdate2_->date();
    f.restimeFrom = restime1_->clock();
    f.restimeTo = restime2_->clock();
    f.birthdayFrom = birthday1_->date();
    f.birthdayTo = birthday2_->date();
    // Female is stored as 2 and anything else as 1, the coding the constructor reads.
    f.sex = female_->isChecked() ? 2 : 1;
    for (int a = 0; a < kAttributes; ++a) {
        f.attributes[std::size_t(a)] = {attributeTicks_[a]->isChecked(),
                                        shell::clipped(attributeValues_[a]->text()).toStdString()};
    }
    f.factorModeOn = factorModeTick_->isChecked();
    // Mode 1 is the fallback if no button is checked; otherwise the checked button's 1-based index
    // is used.
    f.factorMode = 1;
    for (int m = 0; m < 3; ++m) {
        if (factorModes_[m]->isChecked()) f.factorMode = std::uint8_t(m + 1);
    }
    return f;
}

// Recomputes everything from the whole form on each call, so the order in which ticks change does
// not matter. Names with no matching widget are skipped.
void SearchDialog::applyEnabling() {
    const EnabledControls e = enabledControls(form());
    const auto enable = [this](std::initializer_list<const char*> names, bool on) {
        for (const char* n : names) {
            if (auto* w = findChild<QWidget*>(QString::fromLatin1(n))) w->setEnabled(on);
        }
    };
    enable({"LOC_NUMBER", "numberPrompt", "CALLLOOKUP", "LOC_FIRSTNAME", "surnamePrompt"},
           e.patient);
    enable({"BYTEBIRTHDAY"}, e.birthdayTick);
    enable({"BYTESEX"}, e.sexTick);
    enable({"LOC_BIRTHDAY1", "LOC_BIRTHDAY2", "birthday1Prompt", "birthday2Prompt",
            "birthday1Button", "birthday2Button"},
           e.birthdayRange);
    enable({"LOC_SEX"}, e.sexOption);
    enable({"LOC_RESDATE1", "LOC_RESDATE2", "resdate1Prompt", "resdate2Prompt", "resdate1Button",
            "resdate2Button"},
           e.dateRange);
    enable({"LOC_RESTIME1", "LOC_RESTIME2", "restime1Prompt", "restime2Prompt"}, e.timeRange);
    for (int a = 0; a < kAttributes; ++a) {
        const QByteArray name(controlName(a));
        // Only the value field and list button of each attribute are toggled here; the attribute's
        // own tick stays enabled.
        enable({name.constData(), (name + "Button").constData()}, e.attribute[std::size_t(a)]);
    }
    enable({"FACTORMODE"}, e.factorMode);
}

// The picker opens at the current number. If the picker is cancelled or nothing is chosen, both
// fields keep their text.
void SearchDialog::choosePatient() {
    PatientPicker picker(services_, tables_, number_->text().toStdString(), this);
    if (!services_.desktop().exec(picker)) return;
    if (const auto& p = picker.chosen()) {
        number_->setText(qs(p->NUMBER));
        surname_->setText(qs(p->FIRSTNAME));
    }
}

void SearchDialog::pickDate(shell::DateField* field, const QString& title) {
    // The calendar opens at the field's current date, and whatever it returns is written back into
    // the field.
    field->setDate(services_.calendar(this, field->date(), title));
}

void SearchDialog::pickAttribute(Attribute a) {
    // The list is read from the file named by the attribute's pick-list entry.
    const QString picked =
        services_.desktop().pickList(this, QString::fromLatin1(dictionary::pickListOf(a).fileName),
                                     dictionary::width::kAttribute);
    // Closing the list without a choice keeps what the field held.
    if (!picked.isEmpty()) attributeValues_[int(a)]->setText(picked);
}

// Stores the filter text and marks found before the run, and clears the queue so that rows from an
// earlier search never mix in.
void SearchDialog::search() {
    const CriteriaForm f = form();
    state_.filterText = filterText(f);
    state_.found = true;
    state_.queue.clear();
    // Passing state_.searchTables lets the run take a session kept from an earlier search with the
    // same paths and hand it back afterwards.
    SearchProgress progress(services_, state_.searchTables, tables_.paths(), searchCriteria(f),
                            qs(state_.filterText), this, batchRows_);
    // The progress window lives on this stack frame; receivers must not keep the pointer past this
    // call.
    emit progressOpened(&progress);
    // Starts the worker and blocks in the progress window's event loop until the run finishes or
    // is cancelled.
    progress.runSearch();
    state_.summary = progress.run().summary();
    // Moves the found rows out of the run into the module's queue.
    state_.queue = progress.run().takeFound();
    desktop::Desktop& messages = services_.shell().desktop();
    // An error is reported, but any rows found before it are still kept and accepted below.
    if (state_.summary.error) {
        messages.inform(this, shell::tableErrorText(*state_.summary.error),
                        desktop::MessageIcon::Exclamation);
    }
    // Any found row accepts the dialog, even after an error or a cancel.
    if (!state_.queue.empty()) {
        if (state_.summary.skipped > 0) {
            messages.inform(this, skippedText(state_.summary.skipped));
        }
        accept();
        return;
    }
    state_.found = false;
    // The "no records" box is shown only when nothing went wrong and the user did not cancel; an
    // error has already been reported above.
    if (!state_.summary.error && !state_.summary.cancelled) {
        desktop::MessageBoxRequest box;
        box.caption = kNoRecordsCaption;
        box.text = noRecordsText(state_.summary.skipped);
        box.icon = desktop::MessageIcon::Information;
        messages.show(this, box);
    }
}

void SearchDialog::done(int r) {
    // Any close other than an accept drops the result, so the module never sees rows from a search
    // the user walked away from.
    if (r != QDialog::Accepted) {
        state_.found = false;
        state_.queue.clear();
    }
    desktop::savePlacement(this, services_.shell().settings(), kSection);
    QDialog::done(r);
}

}  // namespace korvan::retro
