/*
 * The registry's main window shows the patients, ordered by number or by surname according to the
 * tab, above the selected patient's examinations and the selected examination's comment. Selection
 * cascades: patientSelected points inspections_ at the patient's NUMBER and reloads the
 * examinations. examinationSelected then loads the comment and commentOf_, and updateButtons
 * enables the commands. Edits to the comment are written back by commitComment when the comment
 * loses focus and before every selection change or command, so they reach the examination they
 * were typed for. Examination commands run optional entry points, and their buttons stay disabled
 * when an entry point is empty. While open, the window holds the shell's main-table thread, and it
 * restores and saves its placement, column format and tab under kSection.
 */
#include "korvan/registry/persons_table.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "desktop/icons.h"
#include "desktop/placement.h"
#include "korvan/registry/patient_form.h"
#include "korvan/shell/browse.h"
#include "korvan/shell/fields.h"
#include "korvan/shell/form.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "korvan/shell/table_errors.h"
#include "platform/text.h"

namespace korvan::registry {
namespace {

const char* const kSection = dictionary::settings::section::kPersonsTable;

}  // namespace

// Returns nullptr when the tables cannot be opened, and then nothing is built.
PersonsTable* PersonsTable::open(shell::Services& services, const shell::EntryPoints& entryPoints,
                                 QWidget* parent) {
    auto tables = shell::openTables(services.shell(), parent);
    if (!tables) return nullptr;
    // The operator's home window: he learns here, before registering anyone, that nothing
    // would be stored.
    shell::warnWhenNotWritable(services.shell(), *tables, parent);
    return new PersonsTable(services, entryPoints, std::move(tables), parent);
}

PersonsTable::PersonsTable(shell::Services& services, const shell::EntryPoints& entryPoints,
                           std::unique_ptr<dictionary::Session> tables, QWidget* parent)
    : QWidget(parent),
      services_(services),
      shell_(services.shell()),
      entry_(entryPoints),
      tables_(std::move(tables)),
      persons_(*tables_),
      inspections_(*tables_) {
    setObjectName(QStringLiteral("PersonsTable"));
    // The title names the shell's work folder, clipped before display.
    const std::string workDir(platform::text::clip(shell_.globals().folders.workDir));
    setWindowTitle(QStringLiteral("Регистратура - ") + QString::fromStdString(workDir));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));

    // The patients.
    locator_ = new QLineEdit(this);
    locator_->setObjectName(QStringLiteral("LOCATORSTR"));
    locator_->setMaxLength(dictionary::width::kName);
    locator_->setPlaceholderText(QStringLiteral("Начало фамилии"));
    locator_->setMinimumWidth(fontMetrics().averageCharWidth() * 22);
    locator_->setClearButtonEnabled(true);
    auto* locatorLabel = new QLabel(QStringLiteral("Поиск по &фамилии:"), this);
    locatorLabel->setBuddy(locator_);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("CURRENTTAB"));
    tabs_->addTab(QStringLiteral("По номеру"));
    tabs_->addTab(QStringLiteral("По фамилии"));
    tabs_->setDrawBase(false);
    patients_ = new shell::BrowseList(this);
    patients_->setObjectName(QStringLiteral("BROWSE1"));
    patients_->setAccessibleName(QStringLiteral("Список пациентов"));
    patients_->setSource(&persons_);

    QPushButton* insert = shell::commandButton(this, "INSERT2", QStringLiteral("&Регистрация"),
                                               desktop::icons::add());
    QPushButton* change =
        shell::commandButton(this, "CHANGE2", QStringLiteral("Просмо&тр"), desktop::icons::edit());
    QPushButton* remove = shell::commandButton(this, "DELETE2", QStringLiteral("&Удаление"),
                                               style()->standardIcon(QStyle::SP_TrashIcon));
    QPushButton* exportButton =
        shell::commandButton(this, "BUTTON10", QStringLiteral("&Экспорт"),
                             style()->standardIcon(QStyle::SP_DialogSaveButton));

    // The selected patient's examinations and the comment of the selected one.
    examinations_ = new shell::BrowseList(this);
    examinations_->setObjectName(QStringLiteral("LIST"));
    examinations_->setAccessibleName(QStringLiteral("Дата обследования"));
    examinations_->setSource(&inspections_);
    // The width is the number after the first ':' of the design format's first ';'-section,
    // doubled, plus 40. For a first section "X:30" that is 100. A non-number gives 0, so the width
    // is 40.
    examinations_->setMinimumWidth(examinations_->designFormat()
                                           .section(QLatin1Char(';'), 0, 0)
                                           .section(QLatin1Char(':'), 1)
                                           .toInt() *
                                       2 +
                                   40);
    comment_ = new QPlainTextEdit(this);
    comment_->setObjectName(QStringLiteral("COMMENT"));
    comment_->setTabChangesFocus(true);
    shell::limitLength(comment_, dictionary::width::kInspectionComment);
    // The filter catches focus-out, which stores the comment.
    comment_->installEventFilter(this);

    QPushButton* record = shell::commandButton(this, "INSERT", QStringLiteral("Обсл&едовать"),
                                               style()->standardIcon(QStyle::SP_MediaPlay));
    QPushButton* view =
        shell::commandButton(this, "CHANGE", QStringLiteral("Прос&мотр"),
                             style()->standardIcon(QStyle::SP_FileDialogContentsView));
    QPushButton* removeExam = shell::commandButton(this, "DELETE", QStringLiteral("Уда&лить"),
                                                   style()->standardIcon(QStyle::SP_TrashIcon));
    QPushButton* dynamics = shell::commandButton(this, "BUTTON8", QStringLiteral("&Динамика"),
                                                 style()->standardIcon(QStyle::SP_ArrowUp));
    QPushButton* exit = shell::commandButton(this, "CLOSE", QStringLiteral("В&ыход"),
                                             style()->standardIcon(QStyle::SP_DialogCloseButton));

    connect(insert, &QPushButton::clicked, this, &PersonsTable::insertPatient);
    connect(change, &QPushButton::clicked, this, &PersonsTable::changePatient);
    connect(remove, &QPushButton::clicked, this, &PersonsTable::deletePatient);
    connect(exportButton, &QPushButton::clicked, this, &PersonsTable::exportIndices);
    connect(record, &QPushButton::clicked, this, &PersonsTable::recordExamination);
    connect(view, &QPushButton::clicked, this, &PersonsTable::viewExamination);
    connect(removeExam, &QPushButton::clicked, this, &PersonsTable::deleteExamination);
    connect(dynamics, &QPushButton::clicked, this, &PersonsTable::showDynamics);
    connect(exit, &QPushButton::clicked, this, &PersonsTable::leave);
    // Double-clicks obey the same enabled state as the buttons they stand for.
    connect(patients_, &QAbstractItemView::doubleClicked, this, [this] {
        if (button("CHANGE2")->isEnabled()) changePatient();
    });
    connect(examinations_, &QAbstractItemView::doubleClicked, this, [this] {
        if (button("CHANGE")->isEnabled()) viewExamination();
    });
    // Row changes drive the patient-to-examination-to-comment cascade.
    connect(patients_, &shell::BrowseList::currentRowChanged, this, &PersonsTable::patientSelected);
    connect(examinations_, &shell::BrowseList::currentRowChanged, this,
            &PersonsTable::examinationSelected);
    connect(tabs_, &QTabBar::currentChanged, this, &PersonsTable::orderFollowsTab);

    // Layout: the lists stretch, the button panels keep their size.
    auto* locatorRow = new QHBoxLayout;
    locatorRow->addWidget(tabs_);
    locatorRow->addStretch(1);
    locatorRow->addWidget(locatorLabel);
    locatorRow->addWidget(locator_);
    auto* patientButtons = new QVBoxLayout;
    for (QPushButton* b : {insert, change, remove}) patientButtons->addWidget(b);
    patientButtons->addStretch(1);
    patientButtons->addWidget(exportButton);
    auto* patientArea = new QGridLayout;
    patientArea->addLayout(locatorRow, 0, 0);
    patientArea->addWidget(patients_, 1, 0);
    patientArea->addLayout(patientButtons, 1, 1);
    patientArea->setRowStretch(1, 1);
    patientArea->setColumnStretch(0, 1);

    auto* examBox = new QGroupBox(QStringLiteral("Дата обследования"), this);
    auto* commentLabel = new QLabel(QStringLiteral("&Комментарии:"), examBox);
    commentLabel->setBuddy(comment_);
    auto* commentColumn = new QVBoxLayout;
    commentColumn->addWidget(commentLabel);
    commentColumn->addWidget(comment_, 1);
    auto* examButtons = new QVBoxLayout;
    for (QPushButton* b : {record, view, removeExam, dynamics}) examButtons->addWidget(b);
    examButtons->addStretch(1);
    auto* examLayout = new QHBoxLayout(examBox);
    examLayout->addWidget(examinations_, 1);
    examLayout->addLayout(commentColumn, 2);
    auto* examArea = new QGridLayout;
    examArea->addWidget(examBox, 0, 0);
    examArea->addLayout(examButtons, 0, 1);
    auto* exitRow = new QHBoxLayout;
    exitRow->addStretch(1);
    exitRow->addWidget(exit);
    examArea->addLayout(exitRow, 1, 0, 1, 2);
    examArea->setColumnStretch(0, 1);
    examArea->setRowStretch(0, 1);

    // The two button columns line up.
    int buttonWidth = 0;
    // findChildren searches the whole widget, so both button columns take the widest button's
    // width.
    for (QPushButton* b : findChildren<QPushButton*>())
        buttonWidth = std::max(buttonWidth, b->sizeHint().width());
    for (QPushButton* b : findChildren<QPushButton*>()) b->setFixedWidth(buttonWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 10);
    layout->addLayout(patientArea, 3);
    layout->addLayout(examArea, 2);
    setMinimumSize(layout->minimumSize().expandedTo(QSize(640, 460)));
    resize(std::max(760, minimumWidth()), std::max(560, minimumHeight()));

    // MAINTABLETHREAD: the frame disables its registry and settings commands.
    shell_.setMainTableThread(kThread);
    registered_ = true;
    // First fill of the patient list on the first tab. The remembered tab is applied in showEvent.
    orderFollowsTab();
    // The operator moves through the patients first.
    patients_->setFocus();
    desktop::setHelpPage(this, QStringLiteral("registry.html"));
}

PersonsTable::~PersonsTable() {
    // Members are destroyed before QWidget's destructor deletes the child lists. Detaching first
    // keeps the lists from holding persons_ and inspections_ after they are gone.
    patients_->setSource(nullptr);
    examinations_->setSource(nullptr);
    if (registered_) shell_.setMainTableThread(0);
}

// Looks a button up by the object name given in the constructor.
QPushButton* PersonsTable::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

int PersonsTable::currentTab() const {
    // The tab is numbered from 1: 1 orders by number, 2 by surname.
    return tabs_->currentIndex() + 1;
}

void PersonsTable::selectTab(int tab) {
    // Any stored value other than 2, including 0 or garbage, selects the first tab.
    tabs_->setCurrentIndex(tab == 2 ? 1 : 0);
}

void PersonsTable::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Placement and list settings are restored only on the first show. A changed tab then re-sorts
    // through currentChanged.
    if (opened_) return;
    opened_ = true;
    // When the event loop starts: the remembered place, column format and tab.
    desktop::restorePlacement(this, shell_.settings(), kSection);
    const dictionary::settings::ListSettings list =
        shell_.settings().readList(kSection, patients_->designFormat().toStdString());
    patients_->applyFormat(QString::fromStdString(list.listFormat));
    selectTab(list.currentTab);
}

void PersonsTable::closeEvent(QCloseEvent* event) {
    // The comment is stored before the settings are written and the window closes. The result of
    // writeList is deliberately ignored.
    commitComment();
    dictionary::settings::ListSettings list;
    list.listFormat = patients_->format().toStdString();
    list.currentTab = currentTab();
    (void)shell_.settings().writeList(kSection, list);
    if (registered_) {
        shell_.setMainTableThread(0);
        registered_ = false;
    }
    desktop::savePlacement(this, shell_.settings(), kSection);
    event->accept();
}

bool PersonsTable::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the comment stores it.
    if (watched == comment_ && event->type() == QEvent::FocusOut) commitComment();
    return QWidget::eventFilter(watched, event);
}

void PersonsTable::leave() {
    // Inside an MDI area the subwindow frame is closed, otherwise the widget itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->close();
    } else {
        close();
    }
}

void PersonsTable::report(const std::optional<dictionary::Error>& error) {
    // Shows nothing when there is no error.
    if (error)
        shell_.desktop().inform(this, shell::tableErrorText(*error),
                                desktop::MessageIcon::Exclamation);
}

void PersonsTable::orderFollowsTab() {
    // Keeps the selected patient across the reorder. Example: id 17 at row 0 by number may be row
    // 5 by surname, and reloadPatients finds 5 through rowOf(17).
    const auto keep = [this]() -> std::optional<dictionary::RowId> {
        const int row = patients_->currentRow();
        if (row < 0) return std::nullopt;
        const auto p = persons_.rowAt(std::size_t(row));
        return p ? std::optional(p->id) : std::nullopt;
    }();
    shell::orderPatients(*patients_, persons_, *locator_, currentTab() == 2);
    reloadPatients(keep);
}

void PersonsTable::reloadPatients(std::optional<dictionary::RowId> select) {
    // Cached rows are dropped so that the list reads the table again.
    persons_.invalidate();
    patients_->reload();
    report(persons_.lastError());
    if (select) {
        const std::int64_t row = persons_.rowOf(*select);
        // A negative row means the id is no longer listed, and then this code selects nothing.
        if (row >= 0) patients_->selectRow(int(row));
    }
    // Called directly, so the examinations follow even when the reload emits no row change.
    patientSelected();
}

void PersonsTable::patientSelected() {
    // Committed while commentOf_ still names the old examination, so the text is not written to
    // the new patient's.
    commitComment();
    const int row = patients_->currentRow();
    const auto p = row < 0 ? std::nullopt : persons_.rowAt(std::size_t(row));
    // No patient gives an empty number for inspections_.
    inspections_.setPatient(p ? p->NUMBER : std::string());
    reloadExaminations(std::nullopt);
}

void PersonsTable::reloadExaminations(std::optional<dictionary::RowId> select) {
    // The row is taken before the reload so that a vanished id can fall back to it.
    const int row = examinations_->currentRow();
    inspections_.invalidate();
    examinations_->browseModel()->reload();
    report(inspections_.lastError());
    const int rows = examinations_->browseModel()->rowCount();
    int at = 0;
    if (select) {
        const std::int64_t found = inspections_.rowOf(*select);
        // If the id is gone, the old row is clamped into range. Example: row 3 with 3 rows left
        // becomes row 2. Without select the first row is chosen, and with no rows nothing is
        // selected.
        at = found >= 0 ? int(found) : std::clamp(row, 0, std::max(0, rows - 1));
    }
    if (rows > 0) examinations_->selectRow(at);
    examinationSelected();
}

void PersonsTable::examinationSelected() {
    // The comment is stored before commentOf_ moves to another examination.
    commitComment();
    const int row = examinations_->currentRow();
    const auto r = row < 0 ? std::nullopt : inspections_.rowAt(std::size_t(row));
    commentOf_.reset();
    QString text;
    if (r) {
        // The record is read again for its comment. commentOf_ is set only if it is still there,
        // so a vanished row disables the examination commands.
        auto found = tables_->inspections().fetch(r->id);
        if (!found) {
            report(found.error());
        } else if (*found) {
            commentOf_ = r->id;
            text = QString::fromStdString((*found)->record.COMMENT);
        }
    }
    comment_->setPlainText(text);
    // Loading the text must not count as an edit, or commitComment would rewrite an unchanged
    // comment.
    comment_->document()->setModified(false);
    updateButtons();
}

void PersonsTable::commitComment() {
    // Writes only when a comment is loaded and has been edited.
    if (!commentOf_ || !comment_->document()->isModified()) return;
    // The flag is cleared first. If a message box takes focus, the focus-out filter re-enters this
    // method and returns at once, and a failed write is not retried on every focus change.
    comment_->document()->setModified(false);
    auto found = tables_->inspections().fetch(*commentOf_);
    if (!found || !*found) {
        // A row that no longer exists is dropped silently, since report ignores nullopt.
        report(found ? std::optional<dictionary::Error>() : std::optional(found.error()));
        return;
    }
    // Only COMMENT is replaced in a freshly read record, so other fields written since the comment
    // was loaded are kept.
    dictionary::InspectionRecord r = (*found)->record;
    r.COMMENT = comment_->toPlainText().toStdString();
    if (dictionary::Status st = tables_->inspections().update(*commentOf_, r); !st)
        report(st.error());
}

void PersonsTable::updateButtons() {
    const bool anyPatient = patients_->browseModel()->rowCount() > 0;
    const bool patient = anyPatient && patients_->currentRow() >= 0;
    const bool examination = commentOf_.has_value();
    button("CHANGE2")->setEnabled(patient);
    button("DELETE2")->setEnabled(patient);
    // Export needs only a non-empty list. Recording needs a selected patient and its entry point.
    button("INSERT")->setEnabled(anyPatient && patient && bool(entry_.recordExamination));
    button("BUTTON10")->setEnabled(anyPatient && bool(entry_.exportIndices));
    button("CHANGE")->setEnabled(examination && bool(entry_.viewExamination));
    button("DELETE")->setEnabled(examination);
    // The comment and the dynamics follow the examination's "Просмотр".
    const bool view = button("CHANGE")->isEnabled();
    button("BUTTON8")->setEnabled(view && bool(entry_.showDynamics));
    comment_->setEnabled(view);
}

std::optional<dictionary::Stored<dictionary::PersonRecord>> PersonsTable::currentPatient() {
    const int row = patients_->currentRow();
    if (row < 0) return std::nullopt;
    const auto p = persons_.rowAt(std::size_t(row));
    if (!p) return std::nullopt;
    // The full record is read again, so the result reflects the table now. An empty result means
    // the row is gone.
    auto found = tables_->persons().fetch(p->id, true);
    if (!found) {
        report(found.error());
        return std::nullopt;
    }
    return *found;
}

std::optional<dictionary::RowId> PersonsTable::currentExamination() {
    // Set only when the selected examination was read successfully.
    return commentOf_;
}

void PersonsTable::insertPatient() {
    commitComment();
    PatientForm form(services_, *tables_, shell::Request::Insert, std::nullopt, this);
    // When the form did not open, nothing is shown. After a store, the new patient is selected.
    if (form.isOpen() && services_.desktop().exec(form)) reloadPatients(form.storedId());
    button("INSERT2")->setFocus();
}

void PersonsTable::changePatient() {
    commitComment();
    const auto p = currentPatient();
    if (!p) return;
    PatientForm form(services_, *tables_, shell::Request::Change, p->id, this);
    if (form.isOpen() && services_.desktop().exec(form)) reloadPatients(p->id);
    button("CHANGE2")->setFocus();
}

void PersonsTable::deletePatient() {
    commitComment();
    const auto p = currentPatient();
    if (!p) return;
    // The qualified name calls the free function. Unqualified inside this member it would name
    // this method.
    if (registry::deletePatient(services_, *tables_, p->id, this)) reloadPatients(std::nullopt);
}

void PersonsTable::recordExamination() {
    commitComment();
    const auto p = currentPatient();
    if (!p || !entry_.recordExamination) return;
    entry_.recordExamination(this, *tables_, *p);
    // Whatever was recorded, the list is reloaded and its first row selected.
    reloadExaminations(std::nullopt);
    button("INSERT")->setFocus();
}

void PersonsTable::viewExamination() {
    commitComment();
    const auto p = currentPatient();
    const auto exam = currentExamination();
    if (!p || !exam || !entry_.viewExamination) return;
    entry_.viewExamination(this, *tables_, *p, *exam);
    // The viewed examination stays selected if it still exists.
    reloadExaminations(exam);
    button("CHANGE")->setFocus();
}

void PersonsTable::deleteExamination() {
    commitComment();
    const auto exam = currentExamination();
    if (!exam) return;
    // An entry point, when given, does the deletion and its confirmation itself.
    if (entry_.deleteExamination) {
        entry_.deleteExamination(this, *tables_, *exam);
    } else if (shell::confirmDelete(shell_.desktop(), this)) {
        // The examination goes with its comment and analysis.
        if (dictionary::Status st = tables_->inspections().remove(*exam); !st) report(st.error());
    }
    // A deleted id is not found, so the selection falls to the clamped old row, a neighbour.
    reloadExaminations(*exam);
}

dictionary::InspectionRecord PersonsTable::highlightedExamination() {
    // An empty record stands for no selection, a vanished row or an error.
    if (!commentOf_) return {};
    auto found = tables_->inspections().fetch(*commentOf_);
    if (!found) report(found.error());
    return found && *found ? (*found)->record : dictionary::InspectionRecord{};
}

void PersonsTable::showDynamics() {
    commitComment();
    if (entry_.showDynamics) {
        const auto p = currentPatient();
        // With no patient selected an empty PersonRecord is passed.
        entry_.showDynamics(this, *tables_, p ? p->record : dictionary::PersonRecord{},
                            highlightedExamination());
    }
    button("BUTTON8")->setFocus();
}

void PersonsTable::exportIndices() {
    commitComment();
    if (entry_.exportIndices) {
        const auto p = currentPatient();
        entry_.exportIndices(this, *tables_, p ? p->record : dictionary::PersonRecord{},
                             highlightedExamination());
    }
    button("BUTTON10")->setFocus();
}

void registerPersonsTable(shell::Services& services, const shell::EntryPoints& entryPoints) {
    services.shell().registerProcedure(QString::fromLatin1(PersonsTable::kProcedure),
                                       [&services, &entryPoints](shell::Session&) -> QWidget* {
                                           return PersonsTable::open(services, entryPoints);
                                       });
}

}  // namespace korvan::registry
