#include "korvan/registry/patient_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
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

namespace korvan::registry {
namespace {

namespace lomtan = platform::lomtan;
const char* const kSection = settings::section::kUpdatePersons;

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
std::string str(const QString& s) {
    return shell::clipped(s).toStdString();
}

QPlainTextEdit* memoField(QWidget* parent, const char* name, int maxChars, int lines) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setTabChangesFocus(true);
    m->setFixedHeight(m->fontMetrics().height() * lines + 12);
    shell::limitLength(m, maxChars);
    return m;
}

QHBoxLayout* row(std::initializer_list<QWidget*> widgets, bool stretch = true) {
    auto* h = new QHBoxLayout;
    h->setSpacing(4);
    for (QWidget* w : widgets) h->addWidget(w);
    if (stretch) h->addStretch(1);
    return h;
}

// PASSGROUP from the record's birth data.
lomtan::PassGroup passGroup(const dict::PersonRecord& r) {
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
void createInfoLomtan(dict::PersonRecord& r) {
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

// ---- PatientForm -----------------------------------------------------------------------

PatientForm::PatientForm(shell::Services& services, dict::Session& tables, shell::Request request,
                         std::optional<dict::RowId> patient, QWidget* parent)
    : shell::RecordForm(services.shell().desktop(), request,
                        &services.history(QStringLiteral("UpdatePersons")), parent),
      services_(services),
      tables_(tables),
      diagnosisSource_({{QStringLiteral("Шифр МКБ-10"), 15, Qt::AlignLeft | Qt::AlignVCenter, true},
                        {QStringLiteral("Дата"), 12, Qt::AlignHCenter | Qt::AlignVCenter, true},
                        {QStringLiteral("Диагноз"), 60, Qt::AlignLeft | Qt::AlignVCenter, true}},
                       [](const dict::Stored<dict::DiagnosisRecord>& d) {
                           return QStringList{qs(d.record.DIAGNOSISCODE),
                                              qs(dict::formatDate(d.record.FIRSTDATE)),
                                              qs(d.record.DIAGNOSISNAME)};
                       }) {
    setObjectName(QStringLiteral("UpdatePersons"));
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
        auto next = tables_.persons().nextAutoNumber();
        if (!next) {
            messages().inform(parent, shell::tableErrorText(next.error()),
                              desktop::MessageIcon::Exclamation);
        } else {
            loaded_.AN = *next;  // SEX and FACTORMODE start at 1
            loaded_.LASTINSPECTIONDATE = services_.desktop().today();
            open_ = true;
        }
    } else if (patient) {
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
            photo_ = loaded_.PHOTO.value_or(std::vector<std::uint8_t>{});
            open_ = true;
        }
    }

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    const char* tabNames[] = {"Общие сведения", "Паспортные данные", "Диагноз", "Прочие сведения"};
    QWidget* pages[4];
    for (int i = 0; i < 4; ++i) {
        pages[i] = new QWidget(tabs_);
        tabs_->addTab(pages[i], QString::fromUtf8(tabNames[i]));
    }
    buildGeneralTab(pages[0]);
    buildPassportTab(pages[1]);
    buildDiagnosisTab(pages[2]);
    buildOtherTab(pages[3]);

    QPushButton* features =
        shell::commandButton(this, "features", QStringLiteral("Осо&бенности"),
                             style()->standardIcon(QStyle::SP_MessageBoxInformation));
    QPushButton* report =
        shell::commandButton(this, "report", QStringLiteral("От&чет"),
                             style()->standardIcon(QStyle::SP_FileDialogContentsView));
    const shell::FormButtons buttons = shell::formButtons(this);
    connect(features, &QPushButton::clicked, this, &PatientForm::showFeatures);
    connect(report, &QPushButton::clicked, this, &PatientForm::startReport);
    buttons.row->insertWidget(0, features);
    buttons.row->insertWidget(1, report);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(tabs_, 1);
    layout->addLayout(buttons.row);

    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2->setContext(Qt::WindowShortcut);
    connect(f2, &QShortcut::activated, this, &PatientForm::importRrFile);

    // The history key covers every field the operator types into.
    for (const char* name : {"FIRSTNAME",
                             "SECONDNAME",
                             "LASTNAME",
                             "BIRTHDAY",
                             "BIRTHDHOUR",
                             "BIRTHDMIN",
                             "F00",
                             "F01",
                             "F02",
                             "F03",
                             "F04",
                             "SERIEPASSPORT",
                             "NUMBERPASSPORT",
                             "MEMOPASSPORT",
                             "HOMEPHONE",
                             "WORKPHONE",
                             "FAX",
                             "ADDRESS",
                             "SERIEINSURANCEPOLICY",
                             "NUMBERINSURANCEPOLICY",
                             "DATEINSURANCEPOLICY",
                             "INSURANCECOMPANY",
                             "THEME",
                             "GROUPNAME",
                             "FACTOR",
                             "RESERVE1",
                             "RESERVE2",
                             "RESERVE3",
                             "COMMENT",
                             "LASTINSPECTIONDATE"}) {
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name))) watchField(w);
    }
    for (QAbstractButton* b : sexGroup_->buttons()) watchField(b);
    for (QAbstractButton* b : stageGroup_->buttons()) watchField(b);

    showRecord();
    reloadDiagnoses();
    if (request == shell::Request::Insert) {
        createNumber();
    } else {
        text("NUMBER")->setEnabled(false);
        tool("numberButton")->setEnabled(false);
        paid_->setEnabled(false);
    }
    if (request == shell::Request::View) {
        for (QLineEdit* e : findChildren<QLineEdit*>()) e->setReadOnly(true);
        for (QPlainTextEdit* m : findChildren<QPlainTextEdit*>()) m->setReadOnly(true);
        for (QAbstractSpinBox* s : findChildren<QAbstractSpinBox*>()) s->setReadOnly(true);
        for (QToolButton* b : findChildren<QToolButton*>()) b->setEnabled(false);
        for (QAbstractButton* b : sexGroup_->buttons()) b->setEnabled(false);
        for (QAbstractButton* b : stageGroup_->buttons()) b->setEnabled(false);
        photoPanel_->setEnabled(false);
    }
    showPhoto();
    setDirty(false);
    resize(sizeHint());
    desktop::restorePlacement(this, services_.shell().settings(), kSection);
    // The operator types the surname first.
    tabs_->setCurrentIndex(0);
    text("FIRSTNAME")->setFocus();
    desktop::setHelpPage(this, QStringLiteral("patient.html"));
}

void PatientForm::buildGeneralTab(QWidget* tab) {
    QLineEdit* number = shell::lineField(tab, "NUMBER", dict::width::kNumber, 13);
    QToolButton* numberButton =
        shell::ellipsisButton(tab, "numberButton", QStringLiteral("Сформировать рег. номер"));
    paid_ = new QCheckBox(QStringLiteral("Платный"), tab);
    paid_->setObjectName(QStringLiteral("TYPENUMBER"));
    paid_->setChecked(true);  // TYPENUMBER starts 1 each time the form opens
    connect(numberButton, &QToolButton::clicked, this, &PatientForm::generateNumber);
    connect(paid_, &QCheckBox::toggled, this, &PatientForm::createNumber);

    QLineEdit* first = shell::lineField(tab, "FIRSTNAME", dict::width::kName);
    QLineEdit* second = shell::lineField(tab, "SECONDNAME", dict::width::kName);
    QLineEdit* last = shell::lineField(tab, "LASTNAME", dict::width::kName);

    auto* sexBox = new QGroupBox(QStringLiteral("Пол"), tab);
    auto* male = new QRadioButton(QStringLiteral("Мужской"), sexBox);
    auto* female = new QRadioButton(QStringLiteral("Женский"), sexBox);
    male->setObjectName(QStringLiteral("SEX1"));
    female->setObjectName(QStringLiteral("SEX2"));
    sexGroup_ = new QButtonGroup(this);
    sexGroup_->addButton(male, 1);
    sexGroup_->addButton(female, 2);
    auto* sexLayout = new QHBoxLayout(sexBox);
    sexLayout->addWidget(male);
    sexLayout->addWidget(female);
    sexLayout->addStretch(1);

    auto* birthday = new shell::DateField(tab);
    birthday->setObjectName(QStringLiteral("BIRTHDAY"));
    QToolButton* birthdayButton =
        shell::ellipsisButton(tab, "BIRTHDAYButton", QStringLiteral("Календарь"));
    connect(birthdayButton, &QToolButton::clicked, this, [this] { pickDate("BIRTHDAY"); });
    QSpinBox* hour = shell::spinField(tab, "BIRTHDHOUR", 0, 23);
    QSpinBox* minute = shell::spinField(tab, "BIRTHDMIN", 0, 59);

    auto* place = new QGroupBox(QStringLiteral("Место рождения"), tab);
    QLineEdit* city = shell::lineField(place, "F00", dict::width::kCity);
    QPushButton* change = shell::commandButton(place, "cityChange", QStringLiteral("Изм&енить"),
                                               desktop::icons::edit());
    QPushButton* remove = shell::commandButton(place, "cityDelete", QStringLiteral("&Удалить"),
                                               style()->standardIcon(QStyle::SP_TrashIcon));
    connect(change, &QPushButton::clicked, this, &PatientForm::chooseBirthPlace);
    connect(remove, &QPushButton::clicked, this, &PatientForm::clearBirthPlace);
    QSpinBox* coords[4];
    const char* coordNames[] = {"F01", "F02", "F03", "F04"};
    for (int i = 0; i < 4; ++i) coords[i] = shell::spinField(place, coordNames[i], -9999, 9999);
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
    grid->setRowStretch(r, 1);
    auto* outer = new QVBoxLayout(tab);
    outer->addLayout(grid);
}

void PatientForm::buildPassportTab(QWidget* tab) {
    QLineEdit* serie = shell::lineField(tab, "SERIEPASSPORT", dict::width::kPassport, 7);
    QLineEdit* number = shell::lineField(tab, "NUMBERPASSPORT", dict::width::kPassport, 7);
    QPlainTextEdit* issued = memoField(tab, "MEMOPASSPORT", dict::width::kMemoPassport, 2);
    QLineEdit* home = shell::lineField(tab, "HOMEPHONE", dict::width::kPhone);
    QLineEdit* work = shell::lineField(tab, "WORKPHONE", dict::width::kPhone);
    QLineEdit* fax = shell::lineField(tab, "FAX", dict::width::kPhone);
    QPlainTextEdit* address = memoField(tab, "ADDRESS", dict::width::kAddress, 2);
    QLineEdit* policySerie =
        shell::lineField(tab, "SERIEINSURANCEPOLICY", dict::width::kPolicySeries, 7);
    QLineEdit* policyNumber =
        shell::lineField(tab, "NUMBERINSURANCEPOLICY", dict::width::kPolicyNumber);
    auto* policyDate = new shell::DateField(tab);
    policyDate->setObjectName(QStringLiteral("DATEINSURANCEPOLICY"));
    QToolButton* policyDateButton =
        shell::ellipsisButton(tab, "DATEINSURANCEPOLICYButton", QStringLiteral("Календарь"));
    connect(policyDateButton, &QToolButton::clicked, this,
            [this] { pickDate("DATEINSURANCEPOLICY"); });
    QLineEdit* insurer = shell::lineField(tab, "INSURANCECOMPANY", dict::width::kInsurer, 20);

    const auto label = [tab](const char* text) { return new QLabel(QString::fromUtf8(text), tab); };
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
    diagnosisList_->setSource(&diagnosisSource_);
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
    const auto attribute = [this](QWidget* parent, QGridLayout* grid, int r, const char* label,
                                  const char* field) {
        QLineEdit* e = shell::lineField(parent, field, dict::width::kAttribute, 12);
        QToolButton* b = shell::ellipsisButton(parent, (std::string(field) + "Button").c_str(),
                                               QStringLiteral("Список значений"));
        connect(b, &QToolButton::clicked, this, [this, field] { pickAttribute(field); });
        if (label) grid->addWidget(new QLabel(QString::fromUtf8(label), parent), r, 0);
        grid->addLayout(row({e, b}), r, 1);
    };
    attribute(main, mainGrid, 0, "Тема:", "THEME");
    attribute(main, mainGrid, 1, "Группа:", "GROUPNAME");
    attribute(main, mainGrid, 2, "Фактор:", "FACTOR");
    auto* stageBox = new QGroupBox(QStringLiteral("Стадия"), main);
    stageGroup_ = new QButtonGroup(this);
    auto* stageLayout = new QVBoxLayout(stageBox);
    const char* stages[] = {"Фон", "Во время", "После эксперимента"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(stages[i]), stageBox);
        b->setObjectName(QStringLiteral("FACTORMODE%1").arg(i + 1));
        stageGroup_->addButton(b, i + 1);
        stageLayout->addWidget(b);
    }
    mainGrid->addWidget(stageBox, 0, 2, 3, 1);
    mainGrid->setColumnStretch(1, 1);

    auto* extra = new QGroupBox(QStringLiteral("Дополнительные параметры"), tab);
    auto* extraGrid = new QGridLayout(extra);
    attribute(extra, extraGrid, 0, nullptr, "RESERVE1");
    attribute(extra, extraGrid, 1, nullptr, "RESERVE2");
    attribute(extra, extraGrid, 2, nullptr, "RESERVE3");

    QPlainTextEdit* comment = memoField(tab, "COMMENT", dict::width::kPersonComment, 4);
    comment->setMinimumHeight(comment->height());
    comment->setMaximumHeight(QWIDGETSIZE_MAX);
    auto* lastVisit = new shell::DateField(tab);
    lastVisit->setObjectName(QStringLiteral("LASTINSPECTIONDATE"));
    QToolButton* lastVisitButton =
        shell::ellipsisButton(tab, "LASTINSPECTIONDATEButton", QStringLiteral("Календарь"));
    connect(lastVisitButton, &QToolButton::clicked, this,
            [this] { pickDate("LASTINSPECTIONDATE"); });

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

QLineEdit* PatientForm::text(const char* field) const {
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
    return std::max(1, sexGroup_->checkedId());
}
void PatientForm::setSex(int sex) {
    if (QAbstractButton* b = sexGroup_->button(sex)) b->setChecked(true);
}
int PatientForm::factorMode() const {
    return std::max(1, stageGroup_->checkedId());
}

void PatientForm::showRecord() {
    const dict::PersonRecord& r = loaded_;
    const auto set = [this](const char* field, const std::string& value) {
        text(field)->setText(qs(value));
    };
    set("NUMBER", r.NUMBER);
    set("FIRSTNAME", r.FIRSTNAME);
    set("SECONDNAME", r.SECONDNAME);
    set("LASTNAME", r.LASTNAME);
    setSex(r.SEX == 2 ? 2 : 1);
    date("BIRTHDAY")->setDate(r.BIRTHDAY);
    number("BIRTHDHOUR")->setValue(r.BIRTHDHOUR);
    number("BIRTHDMIN")->setValue(r.BIRTHDMIN);
    set("F00", r.F00);
    number("F01")->setValue(r.F01);
    number("F02")->setValue(r.F02);
    number("F03")->setValue(r.F03);
    number("F04")->setValue(r.F04);
    set("SERIEPASSPORT", r.SERIEPASSPORT);
    set("NUMBERPASSPORT", r.NUMBERPASSPORT);
    memo("MEMOPASSPORT")->setPlainText(qs(r.MEMOPASSPORT));
    set("HOMEPHONE", r.HOMEPHONE);
    set("WORKPHONE", r.WORKPHONE);
    set("FAX", r.FAX);
    memo("ADDRESS")->setPlainText(qs(r.ADDRESS));
    set("SERIEINSURANCEPOLICY", r.SERIEINSURANCEPOLICY);
    set("NUMBERINSURANCEPOLICY", r.NUMBERINSURANCEPOLICY);
    date("DATEINSURANCEPOLICY")->setDate(r.DATEINSURANCEPOLICY);
    set("INSURANCECOMPANY", r.INSURANCECOMPANY);
    set("THEME", r.THEME);
    set("GROUPNAME", r.GROUPNAME);
    set("FACTOR", r.FACTOR);
    if (QAbstractButton* b =
            stageGroup_->button(r.FACTORMODE >= 1 && r.FACTORMODE <= 3 ? r.FACTORMODE : 1)) {
        b->setChecked(true);
    }
    set("RESERVE1", r.RESERVE1);
    set("RESERVE2", r.RESERVE2);
    set("RESERVE3", r.RESERVE3);
    memo("COMMENT")->setPlainText(qs(r.COMMENT));
    date("LASTINSPECTIONDATE")->setDate(r.LASTINSPECTIONDATE);
}

void PatientForm::showPhoto() {
    QImage image;
    if (!photo_.empty()) {
        image.loadFromData(photo_.data(), int(photo_.size()));
    }
    photoPanel_->setPicture(image);
}

dict::PersonRecord PatientForm::recordFromFields() const {
    dict::PersonRecord r = loaded_;
    const auto get = [this](const char* field) { return str(text(field)->text()); };
    r.NUMBER = get("NUMBER");
    r.FIRSTNAME = get("FIRSTNAME");
    r.SECONDNAME = get("SECONDNAME");
    r.LASTNAME = get("LASTNAME");
    r.SEX = std::uint8_t(sex());
    r.BIRTHDAY = date("BIRTHDAY")->date();
    r.BIRTHDHOUR = std::uint8_t(number("BIRTHDHOUR")->value());
    r.BIRTHDMIN = std::uint8_t(number("BIRTHDMIN")->value());
    r.F00 = get("F00");
    r.F01 = std::int16_t(number("F01")->value());
    r.F02 = std::int16_t(number("F02")->value());
    r.F03 = std::int16_t(number("F03")->value());
    r.F04 = std::int16_t(number("F04")->value());
    r.SERIEPASSPORT = get("SERIEPASSPORT");
    r.NUMBERPASSPORT = get("NUMBERPASSPORT");
    r.MEMOPASSPORT = memo("MEMOPASSPORT")->toPlainText().toStdString();
    r.HOMEPHONE = get("HOMEPHONE");
    r.WORKPHONE = get("WORKPHONE");
    r.FAX = get("FAX");
    r.ADDRESS = memo("ADDRESS")->toPlainText().toStdString();
    r.SERIEINSURANCEPOLICY = get("SERIEINSURANCEPOLICY");
    r.NUMBERINSURANCEPOLICY = get("NUMBERINSURANCEPOLICY");
    r.DATEINSURANCEPOLICY = date("DATEINSURANCEPOLICY")->date();
    r.INSURANCECOMPANY = get("INSURANCECOMPANY");
    r.THEME = get("THEME");
    r.GROUPNAME = get("GROUPNAME");
    r.FACTOR = get("FACTOR");
    r.FACTORMODE = std::uint8_t(factorMode());
    r.RESERVE1 = get("RESERVE1");
    r.RESERVE2 = get("RESERVE2");
    r.RESERVE3 = get("RESERVE3");
    r.COMMENT = memo("COMMENT")->toPlainText().toStdString();
    r.LASTINSPECTIONDATE = date("LASTINSPECTIONDATE")->date();
    // The photo goes with the record only when it was changed; otherwise the stored one stays.
    if (request() == shell::Request::Insert) {
        r.PHOTO = photo_;
    } else {
        r.PHOTO = photoChanged_ ? std::optional(photo_) : std::nullopt;
    }
    createInfoLomtan(r);
    return r;
}

// ---- registration number ---------------------------------------------------------------

void PatientForm::createNumber() {
    if (request() != shell::Request::Insert) return;
    // The running number as the table has it now, not as it was when the form opened.
    auto next = tables_.persons().nextAutoNumber();
    if (next) {
        loaded_.AN = *next;
    } else {
        messages().inform(this, shell::tableErrorText(next.error()),
                          desktop::MessageIcon::Exclamation);
    }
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
    if (messages().show(this, r) == desktop::MessageButton::Yes) createNumber();
}

// ---- birth place -----------------------------------------------------------------------

void PatientForm::chooseBirthPlace() {
    const auto city = browseCity(services_, tables_, this);
    if (!city) return;
    text("F00")->setText(qs(city->F00));
    number("F01")->setValue(city->F01);
    number("F02")->setValue(city->F02);
    number("F03")->setValue(city->F03);
    number("F04")->setValue(city->F04);
}

void PatientForm::clearBirthPlace() {
    text("F00")->clear();
    for (const char* f : {"F01", "F02", "F03", "F04"}) number(f)->setValue(0);
}

// ---- synthesis library and reports -----------------------------------------------------

void PatientForm::showFeatures() {
    services_.viewLomtanInfo(this, passGroup(recordFromFields()));
    button("features")->setFocus();
}

void PatientForm::startReport() {
    const dict::PersonRecord r = recordFromFields();
    const int kind = getReportNumber(services_, this);
    if (kind >= 1 && kind <= 3) {
        const QString name = shell::reportProgramName(kind);
        QString folder = QString::fromStdString(services_.shell().workingFolder().string());
        if (folder.isEmpty()) folder = QDir::currentPath();
        const QString program = shell::findReportProgram(name, folder);
        const QStringList arguments{
            qs(r.NUMBER), QString::fromStdString(services_.shell().settings().fileName().string())};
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
    shell::DateField* d = date(field);
    const std::string f = field;
    if (f == "BIRTHDAY") {
        d->setDate(services_.calendar(this, d->date(), QStringLiteral("Дата рождения")));
    } else if (f == "DATEINSURANCEPOLICY") {
        d->setDate(services_.calendar(this, d->date(), QStringLiteral("Дата выдачи полиса")));
    } else if (f == "LASTINSPECTIONDATE") {
        d->setDate(services_.calendar(this, d->date(), QStringLiteral("Дата последнего обращения"),
                                      services_.desktop().today()));
    }
}

void PatientForm::pickAttribute(const char* field) {
    for (const dict::AttributePickList& a : dict::kAttributePickLists) {
        if (std::string_view(a.field) != field) continue;
        const QString picked = services_.desktop().pickList(this, QString::fromLatin1(a.fileName),
                                                            dict::width::kAttribute);
        if (!picked.isEmpty()) text(field)->setText(picked);
        return;
    }
}

// ---- saving ----------------------------------------------------------------------------

bool PatientForm::insertPatient(dict::PersonRecord& record) {
    // A number the form generated is drawn again as the patient is stored: another
    // workstation may have taken the one shown. A number the operator typed stays.
    std::optional<NumberRule> rule;
    if (record.NUMBER == generatedNumber_.toStdString()) {
        rule = NumberRule{services_.desktop().today(), paid_->isChecked()};
    }
    // The diagnoses entered meanwhile join the patient under his final number.
    std::vector<dict::DiagnosisRecord> diagnoses;
    for (const auto& p : pending_) diagnoses.push_back(p.record);
    auto id = storeNewPatient(tables_, record, rule, diagnoses);
    if (!id) {
        messages().inform(this, shell::tableErrorText(id.error(), tables_.paths()),
                          desktop::MessageIcon::Exclamation);
        return false;
    }
    id_ = *id;
    loaded_.AN = record.AN;
    text("NUMBER")->setText(qs(record.NUMBER));
    return true;
}

bool PatientForm::save() {
    if (request() == shell::Request::Insert && shell::clipped(text("NUMBER")->text()).isEmpty()) {
        // A blank number would link this patient to every other patient without one.
        messages().inform(this, QStringLiteral("Не указан регистрационный номер пациента."),
                          desktop::MessageIcon::Exclamation);
        tabs_->setCurrentIndex(0);
        text("NUMBER")->setFocus();
        return false;
    }
    for (const char* field : {"BIRTHDAY", "DATEINSURANCEPOLICY", "LASTINSPECTIONDATE"}) {
        shell::DateField* d = date(field);
        if (d->isValid()) continue;
        messages().inform(this, QStringLiteral("Неверная дата."),
                          desktop::MessageIcon::Exclamation);
        for (int i = 0; i < tabs_->count(); ++i) {
            if (tabs_->widget(i)->isAncestorOf(d)) tabs_->setCurrentIndex(i);
        }
        d->setFocus();
        return false;
    }
    // A card without any name and birthday is nobody: stored, it would stand in the list as a
    // patient and refuse the next blank card as his duplicate.
    if (shell::clipped(text("FIRSTNAME")->text()).isEmpty() &&
        shell::clipped(text("SECONDNAME")->text()).isEmpty() &&
        shell::clipped(text("LASTNAME")->text()).isEmpty() && date("BIRTHDAY")->date() == 0) {
        messages().inform(this,
                          QStringLiteral("Укажите фамилию, имя, отчество или дату рождения "
                                         "пациента."),
                          desktop::MessageIcon::Exclamation);
        tabs_->setCurrentIndex(0);
        text("FIRSTNAME")->setFocus();
        return false;
    }
    // Names are stored without trailing blanks; the synthesis values are recomputed.
    dict::PersonRecord r = recordFromFields();
    if (request() == shell::Request::Insert) {
        if (!insertPatient(r)) return false;
    } else if (dict::Status st = tables_.persons().update(id_, r); !st) {
        messages().inform(this, shell::tableErrorText(st.error(), tables_.paths()),
                          desktop::MessageIcon::Exclamation);
        return false;
    }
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
    desktop::savePlacement(this, services_.shell().settings(), kSection);
    shell::RecordForm::done(r);
}

bool deletePatient(shell::Services& services, dict::Session& tables, dict::RowId patient,
                   QWidget* parent) {
    if (!shell::confirmDelete(services.shell().desktop(), parent)) return false;
    if (dict::Status st = tables.persons().remove(patient); !st) {
        services.shell().desktop().inform(parent, shell::tableErrorText(st.error()),
                                          desktop::MessageIcon::Exclamation);
        return false;
    }
    return true;
}

}  // namespace korvan::registry
