/*
 * Edits one diagnosis of a patient: its ICD-10 code and name, who set it and when, and whether and
 * when it was removed, with a comment. The form does not write the table itself; the caller's
 * store callback receives the finished record, so the caller decides where and how it is kept.
 * Codes are checked against the catalogue both when the code field is left after typing and again
 * on save, and only entries above level 1 are accepted. The removal date and doctor are enabled
 * only while the "removed" box is ticked.
 */
#include "korvan/registry/diagnosis_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "desktop/placement.h"
#include "dictionary/pick_lists.h"
#include "korvan/registry/icd_picker.h"
#include "korvan/shell/fields.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "korvan/shell/table_errors.h"

namespace korvan::registry {
namespace {

// One settings section holds the placement this form restores when built and saves when closed.
const char* const kSection = dictionary::settings::section::kUpdateDiagnosis;

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

DiagnosisForm::DiagnosisForm(shell::Services& services, dictionary::Session& tables,
                             shell::Request request, dictionary::DiagnosisRecord record,
                             Store store, QWidget* parent)
    : shell::RecordForm(services.shell().desktop(), request,
                        &services.history(QStringLiteral("UpdateDiagnosis")), parent),
      services_(services),
      tables_(tables),
      record_(std::move(record)),
      store_(std::move(store)) {
    setObjectName(QStringLiteral("UpdateDiagnosis"));
    desktop::setHelpPage(this, QStringLiteral("diagnoses.html"));
    // A new diagnosis starts with today as its setting date, before the fields are filled from the
    // record.
    if (request == shell::Request::Insert) record_.FIRSTDATE = services_.desktop().today();

    code_ = shell::lineField(this, "DIAGNOSISCODE", dictionary::width::kDiagnosisCode, 8);
    firstName_ = shell::lineField(this, "FIRSTNAME", dictionary::width::kDiagnosisDoctor, 24);
    firstDate_ = new shell::DateField(this);
    firstDate_->setObjectName(QStringLiteral("FIRSTDATE"));
    name_ = shell::lineField(this, "DIAGNOSISNAME", dictionary::width::kDiagnosisName, 56);
    removed_ = new QCheckBox(QStringLiteral("Диагноз снят"), this);
    removed_->setObjectName(QStringLiteral("TYPE"));
    lastDate_ = new shell::DateField(this);
    lastDate_->setObjectName(QStringLiteral("LASTDATE"));
    lastName_ = shell::lineField(this, "LASTNAME", dictionary::width::kDiagnosisDoctor, 24);
    comment_ = new QPlainTextEdit(this);
    comment_->setObjectName(QStringLiteral("COMMENT"));
    comment_->setTabChangesFocus(true);
    // Four text lines plus 12 for the frame and margins.
    comment_->setFixedHeight(comment_->fontMetrics().height() * 4 + 12);
    shell::limitLength(comment_, dictionary::width::kDiagnosisComment);

    QToolButton* codeButton = shell::ellipsisButton(this, "codeButton", QStringLiteral("МКБ-10"));
    QToolButton* firstNameButton =
        shell::ellipsisButton(this, "firstNameButton", QStringLiteral("Список специалистов"));
    QToolButton* firstDateButton =
        shell::ellipsisButton(this, "firstDateButton", QStringLiteral("Календарь"));
    QToolButton* lastNameButton =
        shell::ellipsisButton(this, "lastNameButton", QStringLiteral("Список специалистов"));
    QToolButton* lastDateButton =
        shell::ellipsisButton(this, "lastDateButton", QStringLiteral("Календарь"));

    code_->setText(qs(record_.DIAGNOSISCODE));
    name_->setText(qs(record_.DIAGNOSISNAME));
    firstName_->setText(qs(record_.FIRSTNAME));
    firstDate_->setDate(record_.FIRSTDATE);
    // TYPE 1 marks a removed diagnosis; save writes 1 or 0 back from the box.
    removed_->setChecked(record_.TYPE == 1);
    lastDate_->setDate(record_.LASTDATE);
    lastName_->setText(qs(record_.LASTNAME));
    comment_->setPlainText(qs(record_.COMMENT));

    // editingFinished also fires when the field is left without a change, so the catalogue is
    // consulted only after the operator typed; the flag is cleared before the check so the same
    // edit is checked once.
    connect(code_, &QLineEdit::editingFinished, this, [this] {
        if (code_->isModified()) {
            code_->setModified(false);
            checkCode();
        }
    });
    connect(codeButton, &QToolButton::clicked, this, &DiagnosisForm::chooseCode);
    connect(firstNameButton, &QToolButton::clicked, this, &DiagnosisForm::pickFirstName);
    connect(lastNameButton, &QToolButton::clicked, this, &DiagnosisForm::pickLastName);
    connect(firstDateButton, &QToolButton::clicked, this, &DiagnosisForm::pickFirstDate);
    connect(lastDateButton, &QToolButton::clicked, this, &DiagnosisForm::pickLastDate);
    connect(removed_, &QCheckBox::toggled, this, &DiagnosisForm::removalFieldsFollowFlag);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    int row = 0;
    const auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    const auto withButton = [](QWidget* field, QToolButton* button) {
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(field);
        h->addWidget(button);
        h->addStretch(1);
        return h;
    };
    grid->addWidget(label(QStringLiteral("&Шифр МКБ-10:"), code_), row, 0);
    grid->addLayout(withButton(code_, codeButton), row, 1);
    grid->addWidget(label(QStringLiteral("Дата &постановки:"), firstDate_), row, 2);
    grid->addLayout(withButton(firstDate_, firstDateButton), row++, 3);
    grid->addWidget(label(QStringLiteral("Кто &установил:"), firstName_), row, 0);
    grid->addLayout(withButton(firstName_, firstNameButton), row++, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("&Диагноз:"), name_), row, 0);
    grid->addWidget(name_, row++, 1, 1, 3);
    grid->addWidget(removed_, row++, 1);
    grid->addWidget(label(QStringLiteral("Дата сн&ятия:"), lastDate_), row, 0);
    grid->addLayout(withButton(lastDate_, lastDateButton), row++, 1);
    grid->addWidget(label(QStringLiteral("&Кто снял:"), lastName_), row, 0);
    grid->addLayout(withButton(lastName_, lastNameButton), row++, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("К&омментарий:"), comment_), row, 0, Qt::AlignTop);
    grid->addWidget(comment_, row++, 1, 1, 3);
    grid->setColumnStretch(1, 1);

    const shell::FormButtons buttons = shell::formButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addLayout(grid);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Every field the record is written from is watched, including the check box and the comment.
    for (QWidget* f : std::initializer_list<QWidget*>{code_, firstName_, firstDate_, name_,
                                                      removed_, lastDate_, lastName_, comment_}) {
        watchField(f);
    }
    // Applies the loaded flag to the removal fields; in Change mode a removed diagnosis with no
    // removal date gets today here, before setDirty(false) marks the form clean.
    removalFieldsFollowFlag();
    if (request == shell::Request::View) {
        for (QLineEdit* e :
             {code_, name_, firstName_, lastName_, static_cast<QLineEdit*>(firstDate_),
              static_cast<QLineEdit*>(lastDate_)}) {
            e->setReadOnly(true);
        }
        comment_->setReadOnly(true);
        removed_->setEnabled(false);
        // Every tool button of the form is disabled in View mode, so no picker can change a field.
        for (QToolButton* b : findChildren<QToolButton*>()) b->setEnabled(false);
    }
    setDirty(false);
    desktop::restorePlacement(this, services_.shell().settings(), kSection);
    code_->setFocus();
}

QToolButton* DiagnosisForm::tool(const char* name) const {
    return findChild<QToolButton*>(QString::fromLatin1(name));
}

QPushButton* DiagnosisForm::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

void DiagnosisForm::removalFieldsFollowFlag() {
    const bool on = removed_->isChecked();
    // In View mode the enabled state is left as it is, since everything is read-only already.
    if (request() != shell::Request::View) {
        lastDate_->setEnabled(on);
        lastName_->setEnabled(on);
        tool("lastDateButton")->setEnabled(on);
        tool("lastNameButton")->setEnabled(on);
    }
    // Ticking the box on a record with no removal date (0) puts today's day number there;
    // unticking keeps whatever date was entered, and save still writes it.
    if (on && lastDate_->date() == 0 && request() != shell::Request::View) {
        lastDate_->setDate(services_.desktop().today());
    }
}

// The same lookup as checkCode but silent: a table error, an unknown code or a level 1 entry all
// give nothing.
std::optional<dictionary::Mkb10Record> DiagnosisForm::catalogueRow() {
    auto found = tables_.mkb10().fetchByCode(shell::clipped(code_->text()).toStdString());
    if (found && *found && (*found)->LEVEL > 1) return **found;
    return std::nullopt;
}

bool DiagnosisForm::checkCode() {
    auto found = tables_.mkb10().fetchByCode(shell::clipped(code_->text()).toStdString());
    // An accepted code is replaced by the catalogue's spelling and the name by the catalogue's
    // name.
    if (found && *found && (*found)->LEVEL > 1) {
        code_->setText(qs((*found)->DIAGNOSISCODE));
        name_->setText(qs((*found)->DIAGNOSISNAME));
        code_->setModified(false);
        return true;
    }
    // A failed lookup shows the table error; a code that is absent or at level 1 shows the
    // invalid-code message.
    if (!found) {
        messages().inform(this, shell::tableErrorText(found.error()),
                          desktop::MessageIcon::Exclamation);
    } else {
        desktop::MessageBoxRequest r;
        r.text = QStringLiteral("Указан не верный код диагноза.");
        r.caption = QStringLiteral("Дорсен");
        r.icon = desktop::MessageIcon::Information;
        r.buttons = desktop::MessageButton::Retry;
        r.defaultButton = desktop::MessageButton::Retry;
        messages().show(this, r);
    }
    // On any failure the name is cleared and the code selected, so the operator can type a new one
    // at once.
    name_->clear();
    code_->setModified(false);
    code_->setFocus();
    code_->selectAll();
    return false;
}

void DiagnosisForm::chooseCode() {
    std::string code = shell::clipped(code_->text()).toStdString();
    std::string name = name_->text().toStdString();
    // selectDiagnosis gets the current code and name and, when it returns true, has replaced both
    // with the chosen entry.
    if (selectDiagnosis(services_, tables_, this, code, name)) {
        code_->setText(qs(code));
        // Marked unmodified so leaving the field afterwards does not run checkCode and overwrite
        // the picked name.
        code_->setModified(false);
        name_->setText(qs(name));
    }
}

void DiagnosisForm::pickFirstName() {
    const QString picked =
        services_.desktop().pickList(this, QString::fromLatin1(dictionary::kDoctorPickList),
                                     dictionary::width::kDiagnosisDoctor);
    // An empty answer from the pick list leaves the current name in place.
    if (!picked.isEmpty()) firstName_->setText(picked);
}

void DiagnosisForm::pickLastName() {
    const QString picked =
        services_.desktop().pickList(this, QString::fromLatin1(dictionary::kDoctorPickList),
                                     dictionary::width::kDiagnosisDoctor);
    if (!picked.isEmpty()) lastName_->setText(picked);
}

void DiagnosisForm::pickFirstDate() {
    firstDate_->setDate(
        services_.calendar(this, firstDate_->date(), QStringLiteral("Дата постановки диагноза")));
}

void DiagnosisForm::pickLastDate() {
    lastDate_->setDate(
        services_.calendar(this, lastDate_->date(), QStringLiteral("Дата снятия диагноза")));
}

bool DiagnosisForm::save() {
    // Only catalogue codes below the chapters are stored, in the catalogue's spelling; the
    // name stays as the operator left it.
    const auto row = catalogueRow();
    if (!row) {
        checkCode();  // tells why, clears the name, returns the focus to the code
        return false;
    }
    // The code field takes the catalogue's spelling even if a later step of the save fails.
    code_->setText(qs(row->DIAGNOSISCODE));
    // The first invalid date gets the message and the focus; the save stops there.
    for (shell::DateField* d : {firstDate_, lastDate_}) {
        if (d->isValid()) continue;
        messages().inform(this, QStringLiteral("Неверная дата."),
                          desktop::MessageIcon::Exclamation);
        d->setFocus();
        return false;
    }
    // Starting from record_ keeps the record's other fields as they came in.
    dictionary::DiagnosisRecord r = record_;
    r.DIAGNOSISCODE = shell::clipped(code_->text()).toStdString();
    r.DIAGNOSISNAME = shell::clipped(name_->text()).toStdString();
    r.FIRSTNAME = shell::clipped(firstName_->text()).toStdString();
    r.FIRSTDATE = firstDate_->date();
    r.TYPE = removed_->isChecked() ? 1 : 0;
    r.LASTDATE = lastDate_->date();
    r.LASTNAME = shell::clipped(lastName_->text()).toStdString();
    // The comment is stored as typed, without clipping, unlike the single-line fields.
    r.COMMENT = comment_->toPlainText().toStdString();
    // record_ is replaced only after the store callback reports success; on failure the form keeps
    // the previous record and shows the error.
    if (dictionary::Status st = store_(r); !st) {
        messages().inform(this, shell::tableErrorText(st.error()),
                          desktop::MessageIcon::Exclamation);
        return false;
    }
    record_ = r;
    return true;
}

void DiagnosisForm::done(int r) {
    desktop::savePlacement(this, services_.shell().settings(), kSection);
    shell::RecordForm::done(r);
}

}  // namespace korvan::registry
